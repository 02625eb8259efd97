#pragma once
#include <QString>

// The application object: one running instance, one main window for the program's whole life.
class QuenlarkApp {
public:
    // lockFolder: where the single-instance lock lives (the user's runtime or temporary folder).
    explicit QuenlarkApp(QString lockFolder = DefaultLockFolder());

    // Runs the program; returns the exit code. A second instance shows its message and returns 0;
    // a lock that cannot be taken for another reason is named with that reason, and gives 1.
    int Run();

    static QString DefaultLockFolder();

private:
    QString lockFolder_;
};
