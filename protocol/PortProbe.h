#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/DevicePortsFile.h"

inline constexpr int kMaxDeviceMapEntries = 10;  // the search reads at most ten entries
inline constexpr std::string_view kReplugText = "Please disconnect and reconnect the USB.";

// The text the port list shows for a probed port, from its stripped reply.
std::string ProbeTextFor(const std::string& strippedReply, const std::string& deviceName);

// The text the port list shows for a HID programmer, from its HID reply: the same model rows,
// anything else (the empty reply included) "Unable to know".
std::string HidProbeTextFor(const std::string& hidReply);

// The ports to examine, in order: at most the first ten map entries, a port equal to the one
// examined just before skipped.
std::vector<DeviceMapEntry> PortsToExamine(const std::vector<DeviceMapEntry>& deviceMap);

// The status animation of the port check dialog: one dot per firing, back to the base text when
// asked to restart or when the text has reached the limit.
std::string AnimateStatus(const std::string& current, const std::string& base, std::size_t limit, bool restart);

// The probe text of a port where a programmer answered with its model word.
bool ProbeTextNamesModel(const std::string& probeText);
