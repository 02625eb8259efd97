/*
 * Reads a device-to-port list in pieces of any size, building each line in `line_` until its line
 * end. EndLine cuts the comment, splits the name from the port and stores the entry. Lines over
 * the limit are counted and skipped.
 */
#include "protocol/DevicePortsFile.h"

#include "protocol/Frames.h"

namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

void DevicePortsReader::Feed(std::string_view bytes) {
    while (!bytes.empty()) {
        // Without a line end, the rest of the piece belongs to the current line and the loop
        // returns after buffering it.
        const std::size_t end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        if (!overlong_) {
            line_.append(piece);
            // Past the limit, the held text is dropped and its memory freed. Later text up to the
            // line end is ignored, so memory never grows beyond the limit.
            if (line_.size() > lineLimit_) {
                overlong_ = true;
                line_.clear();
                line_.shrink_to_fit();
            }
        }
        if (end == std::string_view::npos) return;
        EndLine();
        bytes.remove_prefix(end + 1);
    }
}

void DevicePortsReader::Finish() {
    // A file without a final line end leaves its last line in the buffer, or leaves it marked
    // overlong. Finish ends it.
    if (overlong_ || !line_.empty()) EndLine();
}

void DevicePortsReader::EndLine() {
    // Every line is numbered, whether it is skipped, blank or yields an entry.
    ++lineNumber_;
    if (overlong_) {
        skippedLines_.push_back(lineNumber_);
        overlong_ = false;
        return;
    }
    std::string_view line = line_;
    // The comment is cut before trimming. "\Device\USBSER000  COM3 # hub" gives the name
    // "USBSER000" and the port "COM3".
    line = Trimmed(line.substr(0, line.find('#')));
    std::size_t nameEnd = 0;
    while (nameEnd < line.size() && !IsWhiteSpace(line[nameEnd])) ++nameEnd;
    const std::string_view port = Trimmed(line.substr(nameEnd));
    if (!port.empty()) entries_.push_back({WithoutEvery(line.substr(0, nameEnd), "\\Device\\"), std::string(port)});
    line_.clear();
}

std::vector<DeviceMapEntry> ParseDevicePortsFile(std::string_view bytes) {
    DevicePortsReader reader;
    reader.Feed(bytes);
    reader.Finish();
    return reader.Entries();
}
