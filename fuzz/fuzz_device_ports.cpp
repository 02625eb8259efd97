// Quenlark.ports reader. First byte: the line limit (1 to 64); second byte: the size of the pieces
// the file arrives in (1 to 256). The rest is the file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "protocol/DevicePortsFile.h"
#include "protocol/Frames.h"

namespace {

bool HasWhiteSpace(std::string_view text) {
    for (char c : text)
        if (IsWhiteSpace(c)) return true;
    return false;
}

std::vector<DeviceMapEntry> ReadInPieces(std::string_view bytes, std::size_t lineLimit, std::size_t piece,
                                         std::vector<std::size_t>& skipped) {
    DevicePortsReader reader(lineLimit);
    for (std::size_t at = 0; at < bytes.size(); at += piece) reader.Feed(bytes.substr(at, piece));
    reader.Finish();
    skipped = reader.SkippedLines();
    return reader.Entries();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t lineLimit = 1 + data[0] % 64;
    const std::size_t piece = 1 + data[1];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

    DevicePortsReader whole(lineLimit);
    whole.Feed(bytes);
    whole.Finish();
    std::vector<std::size_t> skipped;
    // However the file is cut into pieces, the same entries and the same skipped lines.
    FUZZ_CHECK(ReadInPieces(bytes, lineLimit, piece, skipped) == whole.Entries());
    FUZZ_CHECK(skipped == whole.SkippedLines());

    std::size_t lines = 0;
    for (char c : bytes) lines += c == '\n';
    if (!bytes.empty() && bytes.back() != '\n') ++lines;
    FUZZ_CHECK(whole.Entries().size() + whole.SkippedLines().size() <= lines);
    for (std::size_t i = 1; i < whole.SkippedLines().size(); ++i) FUZZ_CHECK(whole.SkippedLines()[i - 1] < whole.SkippedLines()[i]);

    std::string again;
    for (const DeviceMapEntry& entry : whole.Entries()) {
        FUZZ_CHECK(!HasWhiteSpace(entry.deviceName) && entry.deviceName.find('#') == std::string::npos);
        // The port is the rest of the line: blanks inside it stay, none around it.
        FUZZ_CHECK(!entry.port.empty() && entry.port.size() <= lineLimit);
        FUZZ_CHECK(!IsWhiteSpace(entry.port.front()) && !IsWhiteSpace(entry.port.back()));
        FUZZ_CHECK(entry.port.find('#') == std::string::npos && entry.port.find('\n') == std::string::npos);
        FUZZ_CHECK(bytes.find(entry.port) != std::string_view::npos);
        again += entry.deviceName + " " + entry.port + "\n";
    }
    // Written out again as "<name> <port>" lines, the entries read back the same, except where the
    // name is empty or removing "\Device\" joined a new one together.
    bool plainNames = true;
    for (const DeviceMapEntry& entry : whole.Entries())
        plainNames = plainNames && !entry.deviceName.empty() && entry.deviceName.find("\\Device\\") == std::string::npos;
    if (plainNames) {
        DevicePortsReader reread(lineLimit * 2 + 2);
        reread.Feed(again);
        reread.Finish();
        FUZZ_CHECK(reread.Entries() == whole.Entries());
    }
    // A line no longer than the limit is never skipped.
    if (bytes.size() <= lineLimit) FUZZ_CHECK(whole.SkippedLines().empty());
    return 0;
}
