/*
 * Turns a short key and a detail into one timed line and appends it to the day's file in the log
 * folder. LogEntryBytes finds the key in kLogKeys and puts the time between that key's head and
 * tail text. Write reads the clock once and uses that reading for both the file name and the line.
 */
#include "session/ActivityLog.h"

#include <cstdio>
#include <string_view>

#include "device/RegularFile.h"

namespace {

struct LogKey {
    std::string_view key;
    std::string_view head;  // text before the time
    std::string_view tail;  // text after the time
};

// Tested in this order; an unknown key is written as itself, with no time.
constexpr LogKey kLogKeys[] = {
    {"prog", "[PO]-[", "]-[program Start]"},
    {"port", "[PS]-[", "]-[port search]--"},
    {"ptry", "[CT]-[", "]-[connection try]--"},
    {"pfai", "[CF]-[", "]-[connection fail]"},
    {"psuc", "[CS]-[", "]-[connection success]--"},
    {"read", "[RB]-[", "]-[read button press]--"},
    {"writ", "[WB]-[", "]-[write button press]--"},
    {"save", "[SB]-[", "]-[save button press]"},
    {"load", "[LB]-[", "]-[load button press]"},
    {"usbd", "[UD]-[", "]-[usb disabled]"},
    {"disc", "[DB]-[", "]-[disconnect button press]"},
    {"conn", "[CB]-[", "]-[connection button press]"},
    {"reco", "[RC]-[", "]-[reconnect button press]"},
    {"pres", "[PR]-[", "]-[port search button press]"},
};

// Pads to at least two digits: 7 gives "07", while 123 stays "123".
std::string TwoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

}  // namespace

std::string ActivityLog::FilePath(const LocalTime& time) const {
    return folder_.empty() ? std::string() : folder_ + "/" + LogFileName(time);
}

std::string LogEntryBytes(const std::string& key, const std::string& detail, const LocalTime& time) {
    std::string line = key;
    // For key "read" at 9:05:03 with detail "x" the bytes are "[RB]-[09:05:03]-[read button
    // press]--x" and CR LF.
    for (const LogKey& entry : kLogKeys) {
        if (entry.key == key) {
            line = std::string(entry.head) + TwoDigits(time.hour) + ":" + TwoDigits(time.minute) + ":" +
                   TwoDigits(time.second) + std::string(entry.tail);
            break;
        }
    }
    std::string bytes;
    // The test is on the finished line, so an unknown key that itself starts with "[PO]" also gets
    // the empty line before it.
    if (line.compare(0, 4, "[PO]") == 0) bytes += "\r\n";
    bytes += line + detail + "\r\n";
    return bytes;
}

void ActivityLog::Write(const std::string& key, const std::string& detail) const {
    // One reading serves both the file name and the line's time, so an entry made across midnight
    // goes into the file of the day its time shows.
    const LocalTime now = Now();
    // A symbolic link in the day's place would send the entries to whatever it points at.
    RegularFile file(FilePath(now), FileAccess::Append);
    file.Write(LogEntryBytes(key, detail, now));
}
