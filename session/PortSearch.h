#pragma once
#include <string>
#include <vector>

#include "protocol/LinkWaits.h"
#include "session/PortSearchSink.h"

class ProgrammerSession;

// Shown and logged ("port") when a search examined no serial port, twice.
inline constexpr const char* kNothingFoundError = "ERROR : <!> Failed to connect communicatoin.";

// What a search found.
struct PortSearchResult {
    std::vector<std::string> ports;  // the serial ports examined, in order
    int progress = kPortSearchWaits.barStart;  // where its bar ended
    int hidDevices = 0;  // HID programmers listed
    // A port to connect to: a serial port examined or a HID programmer listed. A dealer whose only
    // programmer is a HID one must still be able to tick it and connect.
    bool Found() const { return !ports.empty() || hidDevices > 0; }
};

// Lists the HID programmers, then examines every port of the device map: open, identify, close;
// each is reported and logged.
PortSearchResult PortSearch(ProgrammerSession& session, PortSearchSink& sink);
// The search, once more when it examined no serial port.
PortSearchResult SearchPorts(ProgrammerSession& session, PortSearchSink& sink);
