#pragma once
#include <string>
#include <utility>

#include "session/Clock.h"
#include "session/LogFileName.h"

// The daily activity log: its folder (the layout's LOG folder, FileLayout.h) and the clock that
// dates its entries. The session holds one (Surroundings.h); the window, the command line and the
// viewer all reach it there.
class ActivityLog {
public:
    ActivityLog(std::string folder, WallClock clock) : folder_(std::move(folder)), clock_(std::move(clock)) {}

    // The folder of the daily files; "" when there is none.
    const std::string& Folder() const { return folder_; }
    // The day's file in Folder(); only the date of `time` counts. "" when there is no log folder.
    std::string FilePath(const LocalTime& time) const;
    LocalTime Now() const { return clock_(); }

    // Appends one entry to today's file. A file that cannot be opened loses the entry silently; so
    // does a symbolic link in its place (PrepareFileLayout names one at the start).
    void Write(const std::string& key, const std::string& detail) const;

private:
    std::string folder_;
    WallClock clock_;
};

// The bytes one entry appends: the key's line text with the time filled in, the detail without a
// separator, CR LF; a "[PO]" line is preceded by an empty line.
std::string LogEntryBytes(const std::string& key, const std::string& detail, const LocalTime& time);
