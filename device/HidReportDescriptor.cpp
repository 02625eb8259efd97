/*
 * Reads a HID report descriptor's short items and finds the longest output and input report, in
 * bytes with the report number byte. Global items set Report Size, Report Count and Report ID, and
 * Push and Pop save and restore all three together. Each Input or Output main item adds size times
 * count bits to its report ID's total. OrFallbackLengths then fills in a direction that came out
 * 0.
 */
#include "device/HidReportDescriptor.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "device/HidTransport.h"

namespace {

// Item prefixes by type and tag (HID 1.11, 6.2.2).
enum ItemType { kMain = 0, kGlobal = 1 };
constexpr unsigned kTagInput = 0x8, kTagOutput = 0x9;
constexpr unsigned kTagReportSize = 0x7, kTagReportId = 0x8, kTagReportCount = 0x9, kTagPush = 0xA, kTagPop = 0xB;
constexpr unsigned char kLongItem = 0xFE;
// Far beyond any report the channel handles; keeps the sums from overflowing.
constexpr std::uint64_t kBitsCap = std::uint64_t(1) << 40;

// The globals that count here; a Push copies them whole onto the stack.
struct Globals {
    std::uint64_t reportSize = 0;
    std::uint64_t reportCount = 0;
    std::uint32_t reportId = 0;
};

std::size_t LongestInBytes(const std::map<std::uint32_t, std::uint64_t>& bits) {
    std::uint64_t longest = 0;
    for (const auto& [id, count] : bits) longest = std::max(longest, count);
    if (longest == 0) return 0;
    // Bits are rounded up to bytes, then one is added for the report number: 512 bits give 64 + 1
    // = 65, and 12 bits give 2 + 1 = 3.
    return static_cast<std::size_t>((longest + 7) / 8 + 1);
}

}  // namespace

HidReportLengths ReportLengthsFromDescriptor(std::string_view descriptor) {
    std::map<std::uint32_t, std::uint64_t> outputBits, inputBits;
    Globals globals;
    std::vector<Globals> stack;
    std::size_t at = 0;
    while (at < descriptor.size()) {
        const unsigned char prefix = static_cast<unsigned char>(descriptor[at]);
        // A long item is its prefix, a data-size byte, a tag byte and then the data, so 3 plus
        // that size is skipped. It adds nothing to any report.
        if (prefix == kLongItem) {
            if (at + 1 >= descriptor.size()) break;
            at += 3 + static_cast<unsigned char>(descriptor[at + 1]);
            continue;
        }
        // The low two bits give the data size, and code 3 means 4 bytes. For example, prefix 0x95
        // has size 1, type (0x95 >> 2) & 3 = 1 (global) and tag 0x9 (Report Count).
        const std::size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
        // A truncated item ends the walk, and the totals counted so far stand.
        if (at + 1 + size > descriptor.size()) break;
        std::uint32_t data = 0;
        for (std::size_t byte = 0; byte < size; ++byte)
            data |= std::uint32_t(static_cast<unsigned char>(descriptor[at + 1 + byte])) << (8 * byte);
        at += 1 + size;
        const unsigned type = (prefix >> 2) & 3, tag = prefix >> 4;
        if (type == kMain && (tag == kTagInput || tag == kTagOutput)) {
            // operator[] starts an unseen report ID at 0 bits; reports with no ID are totalled
            // under 0.
            std::uint64_t& bits = (tag == kTagInput ? inputBits : outputBits)[globals.reportId];
            // Both the product and the running total are capped at kBitsCap, so the total cannot
            // wrap however many items there are.
            bits = std::min(kBitsCap, bits + std::min(kBitsCap, globals.reportSize * globals.reportCount));
        } else if (type == kGlobal) {
            switch (tag) {
                case kTagReportSize: globals.reportSize = data; break;
                case kTagReportCount: globals.reportCount = data; break;
                case kTagReportId: globals.reportId = data; break;
                case kTagPush: stack.push_back(globals); break;
                case kTagPop:
                    // A Pop with nothing pushed is ignored and keeps the current globals.
                    if (!stack.empty()) {
                        globals = stack.back();
                        stack.pop_back();
                    }
                    break;
                default: break;
            }
        }
    }
    return {LongestInBytes(outputBits), LongestInBytes(inputBits)};
}

HidReportLengths OrFallbackLengths(HidReportLengths lengths) {
    if (lengths.output == 0) lengths.output = kFallbackReportLength;
    if (lengths.input == 0) lengths.input = kFallbackReportLength;
    return lengths;
}
