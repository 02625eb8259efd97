// The report lengths a HID device declares, read from its report descriptor: the channel writes
// and reads reports of these lengths.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>

#include "device/HidReportDescriptor.h"
#include "device/HidTransport.h"
#include "device/posix/HidrawReportLengths.h"

namespace {

using namespace std::string_literals;

struct DescriptorCase {
    const char* name;
    std::string descriptor;
    std::size_t output;  // with the report number byte; 0: no such report
    std::size_t input;
};

// Vendor page, application collection, 8-bit fields.
const std::string kHead = "\x06\x00\xFF\x09\x01\xA1\x01\x15\x00\x26\xFF\x00\x75\x08"s;
const std::string kEnd = "\xC0"s;

const DescriptorCase kCases[] = {
    {"64 bytes each way", kHead + "\x95\x40\x09\x01\x81\x02\x95\x40\x09\x01\x91\x02"s + kEnd, 65, 65},
    {"8 out, 32 in", kHead + "\x95\x20\x09\x01\x81\x02\x95\x08\x09\x01\x91\x02"s + kEnd, 9, 33},
    {"a field of 12 bits rounds up", "\x75\x0C\x95\x01\x91\x02"s, 3, 0},
    {"several items add up", "\x75\x08\x95\x10\x91\x02\x95\x10\x91\x02\x75\x01\x95\x03\x91\x03"s, 34, 0},
    {"numbered reports: the longest, with its number", "\x75\x08\x85\x01\x95\x04\x91\x02\x85\x02\x95\x3F\x91\x02\x85\x03\x95\x10\x81\x02"s,
     64, 17},
    {"Push and Pop keep the size and count", "\x75\x08\x95\x20\xA4\x75\x01\x95\x01\x81\x02\xB4\x91\x02"s, 33, 2},
    {"a two-byte count", "\x75\x08\x96\x00\x01\x91\x02"s, 257, 0},
    {"feature reports do not count", "\x75\x08\x95\x40\xB1\x02"s, 0, 0},
    {"a long item is stepped over", "\xFE\x02\x10\x91\x02\x75\x08\x95\x02\x91\x02"s, 3, 0},
    {"cut off inside an item", "\x75\x08\x95\x40\x91\x02\x96\x00"s, 65, 0},
    {"empty", "", 0, 0},
};

TEST(HidReportDescriptor, LengthsOfEachDirection) {
    for (const DescriptorCase& c : kCases) {
        const HidReportLengths lengths = ReportLengthsFromDescriptor(c.descriptor);
        EXPECT_EQ(lengths.output, c.output) << c.name;
        EXPECT_EQ(lengths.input, c.input) << c.name;
    }
}

// The node's descriptor as sysfs gives it; 64 bytes and the report number for what it does not.
TEST(HidReportDescriptor, ANodesLengthsComeFromSysfsOrFallBack) {
    QTemporaryDir root;
    const std::string sys = root.path().toStdString();
    std::filesystem::create_directories(sys + "/class/hidraw/hidraw2/device");
    std::ofstream(sys + "/class/hidraw/hidraw2/device/report_descriptor", std::ios::binary)
        << kHead + "\x95\x20\x09\x01\x81\x02"s + kEnd;  // input reports only

    const HidReportLengths lengths = ReportLengthsOfNode("/dev/hidraw2", sys);
    EXPECT_EQ(lengths.output, kFallbackReportLength);
    EXPECT_EQ(lengths.input, 33u);
    for (const char* node : {"/dev/hidraw7", "/dev/ttyACM0", "/dev/hidraw2/../../x"}) {
        const HidReportLengths none = ReportLengthsOfNode(node, sys);
        EXPECT_EQ(none.output, kFallbackReportLength) << node;
        EXPECT_EQ(none.input, kFallbackReportLength) << node;
    }
}

}  // namespace
