/*
 * Makes sure this user can reach the programmer. Where the driver ships as an installer, it starts
 * that installer from the program's folder. Elsewhere it checks that the udev rules are installed
 * and that each programmer node opens, and if not, it runs the rule installer through pkexec or
 * gives the steps to do by hand. Every system call goes through a DeviceAccessSystem of function
 * members, which RealDeviceAccessSystem fills with the real ones. EnsureDeviceAccess returns a
 * step at once, and a started installer's end arrives later through `ended` with a classified end
 * and its message.
 */
#include "session/DeviceAccess.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

#include "device/DriverSystem.h"
#include "device/ProgrammerDevices.h"
#include "device/RegularFile.h"
#include "device/RootOnlyProgram.h"
#include "session/FileLayout.h"

namespace {

// The file name looked for in each rules folder and named in the steps given by hand.
constexpr const char* kRulesName = "60-quenlark.rules";
// Where udev reads rules from, the administrator's folders first.
constexpr const char* kRulesFolders[] = {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/local/lib/udev/rules.d",
                                         "/usr/lib/udev/rules.d", "/lib/udev/rules.d"};
// pkexec's own exit statuses; any other is the installer's.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorised = 127;
// Enough of the installer's words to say why it failed.
constexpr qsizetype kOutputKept = 4096;

// The installer only root can change, when the layout is an installed one.
std::optional<std::string> TrustedInstaller(const DeviceAccessSystem& system, const FileLayout& layout) {
    // A portable layout, or one with no installer path, never runs an installer. Otherwise
    // rootOnlyProgram decides, and its nullopt sends EnsureDeviceAccess to the steps by hand.
    if (layout.portable || layout.ruleInstaller.empty()) return std::nullopt;
    return system.rootOnlyProgram(layout.ruleInstaller);
}

// `word` as one word of a shell command line.
std::string ShellWord(const std::string& word) {
    // A word made only of these characters goes as it is. Any other word, and the empty one, is
    // single-quoted, with each quote written as '\'', so it's becomes 'it'\''s'.
    if (!word.empty() && word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._-+") ==
                             std::string::npos)
        return word;
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string LastLine(const std::string& output) {
    std::string text = output;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const std::string::size_type newline = text.find_last_of('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

RuleInstallEnd Classify(const ProcessEnd& end) {
    // A start that failed and a crash are decided before the exit code is looked at.
    if (!end.started) return RuleInstallEnd::NotStarted;
    if (end.crashed) return RuleInstallEnd::Failed;
    switch (end.exitCode) {
    case 0: return RuleInstallEnd::Installed;
    case kPkexecDismissed: return RuleInstallEnd::Cancelled;
    case kPkexecNotAuthorised: return RuleInstallEnd::Refused;
    default: return RuleInstallEnd::Failed;
    }
}

// Installed gives no text and NotStarted gives only the advice. Every other end gives its reason,
// an empty line, then the advice.
std::string EndText(RuleInstallEnd end, const ProcessEnd& process, const std::string& advice) {
    std::string reason;
    switch (end) {
    case RuleInstallEnd::Installed: return {};
    case RuleInstallEnd::NotStarted: return advice;
    case RuleInstallEnd::Cancelled:
        reason = "The password dialog was closed: the programmer's device rules were not installed.";
        break;
    case RuleInstallEnd::Refused:
        reason = "The administrator's permission was not given: the programmer's device rules were not installed.";
        if (const std::string said = LastLine(process.output); !said.empty()) reason += "\n(" + said + ")";
        break;
    case RuleInstallEnd::Failed: {
        reason = "The programmer's device rules could not be installed";
        const std::string said = LastLine(process.output);
        // A crash is reported even when there is output, and the exit status is quoted only when
        // there is neither.
        if (process.crashed) reason += ": the installer was stopped.";
        else if (!said.empty()) reason += ":\n" + said;
        else reason += " (the installer ended with status " + std::to_string(process.exitCode) + ").";
        break;
    }
    }
    return reason + "\n\n" + advice;
}

// The installer for the reported system, from the program's folder (not the current one, which
// may be any folder the program was started from).
DeviceAccessOutcome LaunchDriverInstaller(const DeviceAccessSystem& system) {
    // An unknown version or system ends here with its step and an empty message.
    const DriverInstallerChoice choice = ChooseDriverInstaller(system.windowsVersion(), system.windowsIs64Bit());
    switch (choice.outcome) {
    case DriverInstallerOutcome::VersionUnknown: return {DeviceAccessStep::SystemUnasked, {}};
    case DriverInstallerOutcome::UnknownSystem: return {DeviceAccessStep::UnknownSystem, {}};
    case DriverInstallerOutcome::Installer: break;
    }
    std::string fullPath;
    // fullPath receives the path that was tried, so both failure texts can name it.
    switch (system.openBesideProgram(choice.path, fullPath)) {
    case LaunchEnd::Started: return {DeviceAccessStep::DriverInstallerStarted, {}};
    case LaunchEnd::Declined: return {DeviceAccessStep::DriverInstallerDeclined, {}};
    case LaunchEnd::Missing:
        return {DeviceAccessStep::DriverInstallerNotRun,
                "The programmer's driver installer is missing:\n\n" + fullPath +
                    "\n\nCopy the Virtual_comport_driver folder of the installation beside the program and start it again, "
                    "or run the installer from that folder yourself."};
    case LaunchEnd::Failed: break;
    }
    return {DeviceAccessStep::DriverInstallerNotRun,
            "The programmer's driver installer could not be started:\n\n" + fullPath + "\n\nRun it yourself as administrator."};
}

}  // namespace

DeviceAccessSystem RealDeviceAccessSystem() {
    DeviceAccessSystem system;
    // The rules count as installed when a regular file of that name is in any one of the folders.
    system.rulesInstalled = [] {
        for (const char* folder : kRulesFolders)
            if (IsRegularFile(std::string(folder) + "/" + kRulesName)) return true;
        return false;
    };
    system.programmerNodes = ProgrammerDeviceNodes;
    system.canOpen = MayReadAndWrite;
    system.run = [](const std::string& program, const std::vector<std::string>& arguments,
                    std::function<void(const ProcessEnd&)> ended) {
        auto* process = new QProcess;
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->setProgram(QString::fromStdString(program));
        QStringList list;
        for (const std::string& argument : arguments) list << QString::fromStdString(argument);
        process->setArguments(list);
        // Shared by the readyRead and finished handlers, it keeps only the last kOutputKept bytes.
        auto output = std::make_shared<QByteArray>();
        // QProcess tells of a crash twice (an error and the end) and of a failed start only as an
        // error: the caller hears of the end once.
        auto shared = std::make_shared<std::function<void(const ProcessEnd&)>>(
            [process, ended = std::move(ended), reported = false](const ProcessEnd& end) mutable {
                // The first report wins, and a later error or end for the same process is dropped.
                if (reported) return;
                reported = true;
                process->deleteLater();
                ended(end);
            });
        QObject::connect(process, &QProcess::readyRead, process, [process, output] {
            *output += process->readAll();
            // Trimming from the front keeps the tail, where LastLine looks: 5000 bytes read keep
            // the final 4096.
            if (output->size() > kOutputKept) output->remove(0, output->size() - kOutputKept);
        });
        QObject::connect(process, &QProcess::errorOccurred, process, [shared](QProcess::ProcessError error) {
            // Only a failed start reports here, because a crash is reported by finished along with
            // its status.
            if (error == QProcess::FailedToStart) (*shared)(ProcessEnd{false, false, -1, {}});
        });
        // Output still unread is taken before the end is reported.
        QObject::connect(process, &QProcess::finished, process,
                         [process, output, shared](int exitCode, QProcess::ExitStatus status) {
                             *output += process->readAll();
                             (*shared)(ProcessEnd{true, status == QProcess::CrashExit, exitCode, output->toStdString()});
                         });
        // The start does not wait, so run returns before the process ends, and `ended` is called
        // later from Qt's event loop.
        process->start();
    };
    system.rootOnlyProgram = [](const std::string& path) { return RootOnlyProgram(path); };
    system.driverShipsAsInstaller = DriverShipsAsInstaller;
    system.windowsVersion = ReportedWindowsVersion;
    system.windowsIs64Bit = WindowsIs64Bit;
    system.openBesideProgram = OpenBesideProgram;
    return system;
}

DeviceAccessOutcome EnsureDeviceAccess(const DeviceAccessSystem& system, const FileLayout& layout,
                                       std::function<void(RuleInstallEnd end, const std::string& message)> ended) {
    // A system whose driver ships as an installer never checks the rules or the nodes.
    if (system.driverShipsAsInstaller()) return LaunchDriverInstaller(system);
    bool reachable = system.rulesInstalled();
    // Nodes are tried only when the rules are installed. After the first node that cannot be
    // opened, the && stops further canOpen calls, and with no nodes the rules alone decide.
    for (const std::string& node : reachable ? system.programmerNodes() : std::vector<std::string>{})
        reachable = reachable && system.canOpen(node);
    if (reachable) return {DeviceAccessStep::Reachable, {}};
    // pkexec runs it as root: only an installer no one but root can change, by its real path.
    const std::optional<std::string> installer = TrustedInstaller(system, layout);
    if (!installer) return {DeviceAccessStep::ByHand, ManualRuleInstallText(system, layout)};
    // The advice text is built now and captured by value, because the callback runs after this
    // function has returned.
    system.run("pkexec", {*installer}, [advice = ManualRuleInstallText(system, layout), ended = std::move(ended)](const ProcessEnd& process) {
        const RuleInstallEnd end = Classify(process);
        ended(end, EndText(end, process, advice));
    });
    // This step means only that the run was asked for, and NotStarted may still arrive later
    // through `ended`.
    return {DeviceAccessStep::InstallerStarted, {}};
}

std::string ManualRuleInstallText(const DeviceAccessSystem& system, const FileLayout& layout) {
    const std::string start = "The programmer's device rules could not be installed from here. To let this user reach the programmer, ";
    const std::string end = "\n\nthen unplug the programmer and plug it in again.";
    // An installer that only root can change is given as one sudo line. Otherwise the user is told
    // to install the rules file by hand and reload udev.
    if (const std::optional<std::string> installer = TrustedInstaller(system, layout))
        return start + "run as administrator:\n\nsudo " + ShellWord(*installer) + end;
    // The rules beside a portable copy are its user's file: read, copied, and nothing of the copy run.
    const std::string rules = layout.ruleInstaller.substr(0, layout.ruleInstaller.find_last_of('/') + 1) + kRulesName;
    // The rules are looked for in the installer's folder: "/opt/q/install-rules" gives
    // "/opt/q/60-quenlark.rules". With no slash, npos + 1 wraps to 0 and leaves only the file
    // name.
    return start + "read the rules in " + rules + " and install them as administrator:\n\nsudo install -m 0644 " +
           ShellWord(rules) + " /etc/udev/rules.d/" + kRulesName + "\nsudo udevadm control --reload-rules" + end;
}
