#include "ui/SplashScreen.h"

#include <QLabel>
#include <QPixmap>
#include <QTimer>

namespace {
constexpr int kSplashDisplayMs = 1800;
}

void ShowSplashScreen(QWidget* parent) {
    auto* splash = new QLabel(parent, Qt::SplashScreen | Qt::FramelessWindowHint);
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->setPixmap(QPixmap(QStringLiteral(":/banner.png")));
    splash->adjustSize();
    splash->show();
    QTimer::singleShot(kSplashDisplayMs, splash, &QWidget::close);
}
