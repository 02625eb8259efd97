#include "session/DeviceAccess.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <sys/stat.h>
#include <unistd.h>

#include "device/ProgrammerDevices.h"

namespace {

constexpr const char* kRulesName = "60-quenlark.rules";
// Where udev reads rules from, the administrator's folders first.
constexpr const char* kRulesFolders[] = {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/local/lib/udev/rules.d",
                                         "/usr/lib/udev/rules.d", "/lib/udev/rules.d"};

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

DeviceAccessSystem RealDeviceAccessSystem() {
    DeviceAccessSystem system;
    system.rulesInstalled = [] {
        for (const char* folder : kRulesFolders)
            if (IsRegularFile(std::string(folder) + "/" + kRulesName)) return true;
        return false;
    };
    system.programmerNodes = ProgrammerDeviceNodes;
    system.canOpen = [](const std::string& node) { return ::access(node.c_str(), R_OK | W_OK) == 0; };
    system.startDetached = [](const std::string& program, const std::vector<std::string>& arguments) {
        QStringList list;
        for (const std::string& argument : arguments) list << QString::fromStdString(argument);
        return QProcess::startDetached(QString::fromStdString(program), list);
    };
    system.isExecutable = [](const std::string& path) {
        return IsRegularFile(path) && ::access(path.c_str(), X_OK) == 0;
    };
    return system;
}

DeviceAccessSystem& DeviceAccessHooks() {
    static DeviceAccessSystem system = RealDeviceAccessSystem();
    return system;
}

DeviceAccessStep EnsureDeviceAccess(const std::string& ruleInstaller) {
    const DeviceAccessSystem& system = DeviceAccessHooks();
    bool reachable = system.rulesInstalled();
    for (const std::string& node : reachable ? system.programmerNodes() : std::vector<std::string>{})
        reachable = reachable && system.canOpen(node);
    if (reachable) return DeviceAccessStep::Reachable;
    // pkexec wants an absolute path and runs it as root: only our own installer, never a shell.
    if (ruleInstaller.empty() || ruleInstaller.front() != '/' || !system.isExecutable(ruleInstaller))
        return DeviceAccessStep::InstallerNotStarted;
    return system.startDetached("pkexec", {ruleInstaller}) ? DeviceAccessStep::InstallerStarted
                                                           : DeviceAccessStep::InstallerNotStarted;
}

std::string ManualRuleInstallText(const std::string& ruleInstaller) {
    return "The programmer's device rules could not be installed from here. To let this user reach the "
           "programmer, run as administrator:\n\nsudo " + ruleInstaller +
           "\n\nthen unplug the programmer and plug it in again.";
}
