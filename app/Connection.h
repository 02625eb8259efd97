#pragma once
#include <functional>
#include <string>

class CQUENLARKDlg;

// Process-wide values of the connection control.
// Set when a HID name is given or a serial open succeeds; cleared only when an open failure is
// handled. While it is set, a failed serial open still goes on to the identify exchange.
extern int portAccepted;
// The identity reply of the last attempt, framing and version code removed.
extern std::string identifyReply;

// Where the HID channel plugs into the connect routine and the removal handling. Parts left
// empty behave as "no HID device".
struct HidHooks {
    std::function<std::string(int index)> devicePath;              // entry `index` of the device table
    std::function<std::string()> takeReply;                        // the reply taken, framing removed
    std::function<bool(const std::string& devicePath)> stillPresent; // the scan's re-check mode
};
HidHooks& ConnectionHidHooks();

// The part of a removal notice that concerns a HID connection (every removal, whatever device).
void OnHidRemovalNotice(CQUENLARKDlg& window);
