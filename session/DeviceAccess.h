#pragma once
#include <functional>
#include <string>
#include <vector>

// On Linux the programmer needs no driver; what a new computer lacks is the user's access to its
// devices, which the udev rules grant. This is the driver installation's meaning there.

// What the step asks of the system; tests put their own answers in place.
struct DeviceAccessSystem {
    std::function<bool()> rulesInstalled;                       // 60-quenlark.rules in a udev rules folder
    std::function<std::vector<std::string>()> programmerNodes;  // device nodes of the attached programmers
    std::function<bool(const std::string& node)> canOpen;       // this user may read and write the node
    // Starts `program` with `arguments` (argv, no shell) and does not wait; false if it did not start.
    std::function<bool(const std::string& program, const std::vector<std::string>& arguments)> startDetached;
    std::function<bool(const std::string& path)> isExecutable;
};
// The real system; restored by assigning RealDeviceAccessSystem().
DeviceAccessSystem& DeviceAccessHooks();
DeviceAccessSystem RealDeviceAccessSystem();

enum class DeviceAccessStep {
    Reachable,            // the rules are installed and every attached programmer opens: nothing to do
    InstallerStarted,     // pkexec runs the rule installer; the program does not wait for it
    InstallerNotStarted,  // the user is told what to run by hand
};

// After "You need a driver update." and OK: starts `ruleInstaller` through pkexec unless the
// rules are installed and every attached programmer can be opened.
DeviceAccessStep EnsureDeviceAccess(const std::string& ruleInstaller);

// The one message when the installer cannot be started.
std::string ManualRuleInstallText(const std::string& ruleInstaller);
