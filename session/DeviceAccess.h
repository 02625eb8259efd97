#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/DriverSystem.h"

struct FileLayout;

// On Linux the programmer needs no driver; what a new computer lacks is the user's access to its
// devices, which the udev rules grant. This is the driver installation's meaning there. Where the
// driver ships as an installer beside the program (Windows), the step launches the installer
// ChooseDriverInstaller picks (protocol/DriverInstaller.h).

// How a started program ended.
struct ProcessEnd {
    bool started = true;   // false: it could not be started at all
    bool crashed = false;  // ended by a signal
    int exitCode = 0;
    std::string output;    // what it wrote (stdout and stderr together)
};

// What the step asks of the system; tests put their own answers in place.
struct DeviceAccessSystem {
    std::function<bool()> rulesInstalled;                       // 60-quenlark.rules in a udev rules folder
    std::function<std::vector<std::string>()> programmerNodes;  // device nodes of the attached programmers
    std::function<bool(const std::string& node)> canOpen;       // this user may read and write the node
    // Starts `program` with `arguments` (argv, no shell) and returns at once; `ended` runs once on
    // this thread's event loop when it has ended or could not start.
    std::function<void(const std::string& program, const std::vector<std::string>& arguments,
                       std::function<void(const ProcessEnd&)> ended)>
        run;
    // The real path of a program only root can change (device/RootOnlyProgram.h), or nullopt.
    std::function<std::optional<std::string>(const std::string& path)> rootOnlyProgram;
    // The driver installer's side (device/DriverSystem.h).
    std::function<bool()> driverShipsAsInstaller;
    std::function<std::optional<WindowsVersion>()> windowsVersion;
    std::function<bool()> windowsIs64Bit;
    std::function<LaunchEnd(const std::string& relativePath, std::string& fullPath)> openBesideProgram;
};
// The real system.
DeviceAccessSystem RealDeviceAccessSystem();

enum class DeviceAccessStep {
    Reachable,         // the rules are installed and every attached programmer opens: nothing to do
    InstallerStarted,  // pkexec runs the rule installer; the program goes on and hears of its end later
    ByHand,            // the user is told what to run by hand
    // Where the driver ships as an installer:
    DriverInstallerStarted,  // runs beside the program; nothing more is heard of it
    DriverInstallerDeclined, // the user said no to the administrator's prompt: nothing is said
    DriverInstallerNotRun,   // not started: the advice tells why and what to do
    UnknownSystem,           // kUnknownSystemMessage in a box, then kUnknownSystemStatus on the status line
    SystemUnasked,           // the system would not tell its version: nothing is done, nothing said
};

// How the rule installer started through pkexec ended.
enum class RuleInstallEnd {
    Installed,
    NotStarted,  // pkexec could not be started
    Cancelled,   // the user dismissed the password dialog
    Refused,     // not authorised, or no way to ask for the password
    Failed,      // the installer failed or was killed
};

// After "You need a driver update." and OK. Where the driver ships as an installer: launches the
// one for the reported system from the program's folder, without waiting. Elsewhere: unless the rules are installed and every attached
// programmer can be opened, starts the layout's rule installer through pkexec, when the layout is
// an installed one and only root can change that installer. A portable copy's installer lies in a
// folder its user (or anyone) may write, so it is never given the administrator's password.
// `ended` runs once, later, when InstallerStarted was returned; `message` is what to tell the user
// (empty when there is nothing to say).
struct DeviceAccessOutcome {
    DeviceAccessStep step = DeviceAccessStep::Reachable;
    std::string advice;  // for the user now: ByHand and DriverInstallerNotRun
};
DeviceAccessOutcome EnsureDeviceAccess(const DeviceAccessSystem& system, const FileLayout& layout,
                                       std::function<void(RuleInstallEnd end, const std::string& message)> ended);

// The advice to install the rules by hand.
std::string ManualRuleInstallText(const DeviceAccessSystem& system, const FileLayout& layout);
