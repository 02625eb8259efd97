#pragma once
#include <array>
#include <string>

#include "protocol/LinkWaits.h"
#include "session/PortSearchSink.h"

class ProgrammerSession;

inline constexpr int kFoundPortSlots = 31;  // slot 0: the port chosen with Connection

// Shown and logged ("port") when a search examined no serial port, twice.
inline constexpr const char* kNothingFoundError = "ERROR : <!> Failed to connect communicatoin.";

// Process-wide values of the search.
struct PortSearchState {
    std::array<std::string, kFoundPortSlots> FoundPorts;
    int portRowCount = 0;
    int searchProgress = kPortSearchWaits.barStart;
    int statusRestart = 0;
    int selectedRow = -1;
    int hidDevices = 0;  // HID programmers the last search listed
};
PortSearchState& SearchState();

// Lists the HID programmers, then examines every port of the device map: open, identify, close;
// each is reported and logged.
void PortSearch(ProgrammerSession& session, PortSearchSink& sink);
// The search, once more when it examined no serial port. True when there is a port to connect
// to: a serial port examined or a HID programmer listed.
bool SearchPorts(ProgrammerSession& session, PortSearchSink& sink);
