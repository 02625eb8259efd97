#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One day's activity log as the viewer lists it: a row per line (LF or CR LF ends a line; a last
// line without an end still counts), the non-empty lines numbered 1, 2, 3 ... without gaps and the
// empty ones left unnumbered. The file's bytes are kept once; rows point into them.
//
// A day file can be of any size (a sparse file claims hundreds of gigabytes): only its last
// kShownLogBytes, and of those the last kShownLogRows lines, are listed. Cut() then says that
// earlier lines are not shown, and the numbers count from the first line listed.
class LogLines {
public:
    static constexpr std::size_t kShownLogBytes = std::size_t(64) << 20;
    static constexpr std::size_t kShownLogRows = 1'000'000;

    LogLines() = default;
    // `cutAtStart`: the bytes begin somewhere inside the file, so their first line (up to and with
    // its LF) is a piece of a line and is left out.
    explicit LogLines(std::string bytes, bool cutAtStart = false);

    std::size_t Count() const { return rows_.size(); }
    // The line as read, without its line end.
    std::string_view Line(std::size_t row) const {
        return std::string_view(bytes_).substr(rows_[row].offset, rows_[row].length);
    }
    // The row's number: the one its line has, or for an empty line the one the next line will have.
    int Number(std::size_t row) const { return rows_[row].number; }
    // The "No." column: the number of a non-empty line; empty for an empty line.
    std::string NumberText(std::size_t row) const;
    // Lines before the first row were left out.
    bool Cut() const { return cut_; }

private:
    struct Row {
        std::size_t offset;
        std::uint32_t length;
        std::int32_t number;
    };
    std::string bytes_;
    std::vector<Row> rows_;
    bool cut_ = false;
};

// The log file at `path`, at most its last `byteLimit` bytes; a missing or unreadable file (or
// anything but a regular file) gives no rows.
LogLines LoadLogLines(const std::string& path, std::size_t byteLimit = LogLines::kShownLogBytes);
