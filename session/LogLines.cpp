#include "session/LogLines.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "device/RegularFile.h"

LogLines::LogLines(std::string bytes) : bytes_(std::move(bytes)) {
    std::size_t blanks = 0;
    for (std::size_t start = 0; start < bytes_.size();) {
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

LogLines LoadLogLines(const std::string& path) {
    RegularFile file(path, O_RDONLY);
    if (!file.IsOpen()) return {};
    constexpr std::size_t kChunk = 1 << 20;
    std::string bytes;
    // Room for the whole file at once: a long day grown chunk by chunk would need twice its size.
    struct stat status {};
    if (fstat(file.Fd(), &status) == 0 && status.st_size > 0) bytes.reserve(static_cast<std::size_t>(status.st_size));
    for (std::string chunk; !(chunk = file.Read(kChunk)).empty();) {
        bytes += chunk;
        if (chunk.size() < kChunk) break;
    }
    return LogLines(std::move(bytes));
}
