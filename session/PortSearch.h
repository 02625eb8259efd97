#pragma once
#include <array>
#include <string>

class ProgrammerSession;

inline constexpr int kFoundPortSlots = 31;  // slot 0: the port chosen with Connection

// Shown and logged ("port") when a search examined no serial port, twice.
inline constexpr const char* kNothingFoundError = "ERROR : <!> Failed to connect communicatoin.";

// Process-wide values of the search.
struct PortSearchState {
    std::array<std::string, kFoundPortSlots> FoundPorts;
    int portRowCount = 0;
    int searchProgress = 30;
    int statusRestart = 0;
    int selectedRow = -1;
    int hidDevices = 0;  // HID programmers the last search listed
};
PortSearchState& SearchState();

// Where the search reports: the port check dialog in the window, the terminal in the command line.
class PortSearchSink {
public:
    virtual ~PortSearchSink() = default;
    // An empty list: every search and HID scan starts with one.
    virtual void ClearPortRows() = 0;
    // One examined port with its probe result, in the order examined.
    virtual void AddPortRow(const std::string& probeText, const std::string& portName) = 0;
    virtual void SetProgress(int position) = 0;
    // Ends the open connection as the Disconnect button does.
    virtual void EndConnection() = 0;
};

// Lists the HID programmers, then examines every port of the device map: open, identify, close;
// each is reported and logged.
void PortSearch(ProgrammerSession& session, PortSearchSink& sink);
// The search, once more when it examined no serial port. True when there is a port to connect
// to: a serial port examined or a HID programmer listed.
bool SearchPorts(ProgrammerSession& session, PortSearchSink& sink);
