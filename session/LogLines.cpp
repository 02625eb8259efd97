#include "session/LogLines.h"

#include <algorithm>

#include "device/RegularFile.h"

LogLines::LogLines(std::string bytes, bool cutAtStart) : bytes_(std::move(bytes)), cut_(cutAtStart) {
    std::size_t start = 0;
    const auto skipLine = [&] {
        const std::size_t end = bytes_.find('\n', start);
        start = end == std::string::npos ? bytes_.size() : end + 1;
    };
    if (cut_) skipLine();
    // Only the last kShownLogRows lines get rows: a file of nothing but line ends would otherwise
    // need a row of memory for every byte.
    std::size_t lines = std::size_t(std::count(bytes_.begin() + std::ptrdiff_t(start), bytes_.end(), '\n'));
    if (start < bytes_.size() && bytes_.back() != '\n') ++lines;
    if (lines > kShownLogRows) {
        for (std::size_t left = lines - kShownLogRows; left > 0; --left) skipLine();
        cut_ = true;
    }
    rows_.reserve(std::min(lines, kShownLogRows));
    std::size_t blanks = 0;
    while (start < bytes_.size()) {
        std::size_t end = bytes_.find('\n', start);
        const std::size_t next = end == std::string::npos ? bytes_.size() : end + 1;
        if (end == std::string::npos) end = bytes_.size();
        else if (end > start && bytes_[end - 1] == '\r') --end;
        const std::size_t length = end - start;
        rows_.push_back({start, static_cast<std::uint32_t>(length), static_cast<std::int32_t>(rows_.size() - blanks + 1)});
        if (length == 0) ++blanks;
        start = next;
    }
}

std::string LogLines::NumberText(std::size_t row) const {
    return rows_[row].length == 0 ? std::string() : std::to_string(rows_[row].number);
}

LogLines LoadLogLines(const std::string& path, std::size_t byteLimit) {
    // One byte more than is shown: when it is a LF, the shown part begins with a whole line.
    std::optional<FileTail> tail = ReadFileTail(path, byteLimit + 1);
    if (!tail) return {};
    const bool cut = tail->skipped > 0 || tail->bytes.size() > byteLimit;
    return LogLines(std::move(tail->bytes), cut);
}
