#include <QApplication>

#include "app/QuenlarkApp.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    return CQUENLARKApp().Run();
}
