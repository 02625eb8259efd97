/*
 * Gets a hidraw node's report lengths from its descriptor in sysfs, and uses fallbacks where that
 * fails.
 */
#include "device/posix/HidrawReportLengths.h"

#include "device/HidTransport.h"
#include "device/RegularFile.h"

namespace {
// The kernel takes no descriptor longer than this.
constexpr std::size_t kMaxDescriptorSize = 4096;
}  // namespace

HidReportLengths ReportLengthsOfNode(const std::string& devicePath, const std::string& sysfsRoot) {
    HidReportLengths lengths;
    // A path without a '/' is used whole, since rfind's npos plus one is zero. For example,
    // /dev/hidraw3 reads class/hidraw/hidraw3/device/report_descriptor, and a name containing ".."
    // is refused.
    const std::string node = devicePath.substr(devicePath.rfind('/') + 1);
    if (node.starts_with("hidraw") && node.find("..") == std::string::npos) {
        RegularFile file(sysfsRoot + "/class/hidraw/" + node + "/device/report_descriptor", FileAccess::Read);
        if (file.IsOpen()) lengths = ReportLengthsFromDescriptor(file.Read(kMaxDescriptorSize));
    }
    return OrFallbackLengths(lengths);
}
