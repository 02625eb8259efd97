#pragma once
#include <string>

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
