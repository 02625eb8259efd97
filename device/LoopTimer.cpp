/*
 * Arms a single-shot precise Qt timer that quits the loop; destroying the returned object stops it
 * first.
 */
#include "device/LoopTimer.h"

#include <QEventLoop>
#include <QTimer>

std::unique_ptr<QObject> QuitLoopAfterQtTimer(QEventLoop& loop, int milliseconds) {
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, &loop, &QEventLoop::quit);
    timer->start(milliseconds);
    return timer;
}
