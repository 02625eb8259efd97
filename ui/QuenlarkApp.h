#pragma once
#include <QString>

#include "session/Surroundings.h"
#include "ui/Prompts.h"

// The application object: one running instance, one main window for the program's whole life.
class QuenlarkApp {
public:
    // lockFolder: where the single-instance lock lives (the user's runtime folder, or their own
    // folder in the temporary folder); made when missing. `responder` (a test's) answers every
    // prompt of the program instead of its user; nullptr: the real dialogs. `around`: where the
    // window keeps its files, and its clock.
    explicit QuenlarkApp(QString lockFolder = DefaultLockFolder(), prompts::Responder* responder = nullptr,
                         Surroundings around = RunningSurroundings());

    // Runs the program; returns the exit code. A second instance shows its message and returns 0;
    // a lock that cannot be taken for another reason is named with that reason, and gives 1.
    int Run();

    // The runtime folder, or <temporary folder>/quenlark-<user id> where there is none.
    static QString DefaultLockFolder();

private:
    QString lockFolder_;
    prompts::Responder* responder_;
    Surroundings around_;
};
