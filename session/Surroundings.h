#pragma once
#include "session/ActivityLog.h"
#include "session/FileLayout.h"

// What the program takes from around itself: where its files are and the wall clock that dates
// the log. The session holds them (the window and the command line reach them there); a test gives
// the session its own folder and clock instead of changing anything for the whole program.
class Surroundings {
public:
    explicit Surroundings(FileLayout layout, WallClock clock = SystemLocalTime)
        : layout_(std::move(layout)), log_(layout_.logFolder, std::move(clock)) {}

    const FileLayout& Layout() const { return layout_; }
    const ActivityLog& Log() const { return log_; }
    LocalTime Now() const { return log_.Now(); }

private:
    FileLayout layout_;
    ActivityLog log_;
};

// The running program's: the layout chosen from its folder and the environment, once (so that a
// file appearing or going while it runs never moves the others), and the system's clock.
Surroundings RunningSurroundings();
