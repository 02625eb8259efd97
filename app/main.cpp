#include <QApplication>

#include "ui/QuenlarkApp.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    return QuenlarkApp().Run();
}
