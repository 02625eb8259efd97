#pragma once
#include <string>

#include "session/Clock.h"
#include "session/LogFileName.h"

// The daily activity log, in the LOG folder of the running layout (FileLayout.h).

// The folder of the daily files; the window, the command line and the viewer all find it here.
std::string LogFolder();

// The day's file in LogFolder(); only the date of `time` counts. "" when there is no log folder.
std::string LogFilePath(const LocalTime& time);

// The bytes one entry appends: the key's line text with the time filled in, the detail without a
// separator, CR LF; a "[PO]" line is preceded by an empty line.
std::string LogEntryBytes(const std::string& key, const std::string& detail, const LocalTime& time);

// Appends one entry to today's file. A file that cannot be opened loses the entry silently; so does
// a symbolic link in its place (PrepareFileLayout names one at the start).
void LogEvent(const std::string& key, const std::string& detail);
