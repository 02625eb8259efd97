#include "session/FileLayout.h"

#include <QDir>
#include <QString>
#include <filesystem>

#include "device/ProgramFolder.h"
#include "device/RegularFile.h"
#include "device/UserAccount.h"
#include "session/LogFileName.h"
#include "device/AtomicFile.h"

namespace {

constexpr const char* kSettingsName = "Quenlark.ini";
constexpr const char* kPortsName = "Quenlark.ports";
constexpr const char* kRuleInstallerName = "quenlark-install-udev-rules";

// A folder below which the user's files may go: an absolute path other than the root folder (of its
// drive, on Windows), which a missing HOME would otherwise make of "$HOME/.config".
bool UsableBase(const std::string& folder) {
    const std::filesystem::path path(folder);
    return path.is_absolute() && path.lexically_normal() != path.root_path();
}

// An XDG variable counts only when it holds such a path; otherwise the folder is below the home
// folder. "" when neither gives one.
std::string XdgFolder(const std::string& value, const std::string& home, const char* fallback) {
    if (UsableBase(value)) return value;
    if (UsableBase(home)) return home + "/" + fallback;
    return {};
}

constexpr const char* kNoHomeFolder = "No home folder for the user's files (HOME is unset and the user has none, or it is the root folder): ";

std::string Beside(const std::string& programFolder, const std::string& relative) {
    // generic_string: "/" between the parts on Windows too, as every other path of the program.
    return std::filesystem::path(programFolder + "/" + relative).lexically_normal().generic_string();
}

// Creates `folder` with its parents; the reason it cannot be used, or "".
std::string MakeWritableFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return error.message();
    return FolderWriteProblem(folder);
}

}  // namespace

std::string UserConfigFolder(const LayoutPlaces& places) {
    return XdgFolder(places.configHome, places.home, places.names.configBelowHome);
}

FileLayout PortableLayout(const std::string& programFolder) {
    FileLayout layout;
    layout.portable = true;
    layout.settingsFile = programFolder + "/" + kSettingsName;
    layout.portsFiles = {programFolder + "/" + kPortsName};
    layout.logFolder = programFolder + "/LOG";
    layout.ruleInstaller = programFolder + "/" + kRuleInstallerName;
    return layout;
}

FileLayout ChooseFileLayout(const LayoutPlaces& places) {
    if (places.programFolderHoldsSettings) return PortableLayout(places.programFolder);
    const std::string config = UserConfigFolder(places);
    const std::string state = XdgFolder(places.stateHome, places.home, places.names.stateBelowHome);
    const InstalledNames& names = places.names;
    FileLayout layout;
    layout.portable = false;
    layout.settingsSeed = Beside(places.programFolder, names.seedBesideProgram);
    if (!config.empty()) {
        layout.settingsFile = config + "/Quenlark/" + kSettingsName;
        layout.portsFiles.push_back(config + "/Quenlark/" + kPortsName);
    }
    if (*names.systemPortsFile) layout.portsFiles.push_back(names.systemPortsFile);
    if (!state.empty()) layout.logFolder = state + "/" + names.logBelowState;
    if (*names.ruleInstallerBesideProgram) layout.ruleInstaller = Beside(places.programFolder, names.ruleInstallerBesideProgram);
    return layout;
}

LayoutPlaces RunningPlaces() {
    LayoutPlaces places;
    places.programFolder = ExeFolder();
    places.programFolderHoldsSettings = IsRegularFile(places.programFolder + "/" + kSettingsName);
    // Windows writes its folders with backslashes; the program's paths use "/" everywhere.
    const auto variable = [](const char* name) { return QDir::fromNativeSeparators(qEnvironmentVariable(name)).toStdString(); };
    places.home = variable(places.names.homeVariable);
    if (places.home.empty()) places.home = HomeFromPasswordDatabase();
    places.configHome = variable(places.names.configVariable);
    places.stateHome = variable(places.names.stateVariable);
    return places;
}

namespace {

// Today's log when a symbolic link holds its place: the log writes nothing through it.
std::optional<std::string> LinkedDayLogProblem(const FileLayout& layout, const LocalTime& today) {
    const std::string path = layout.logFolder + "/" + LogFileName(today);
    if (!IsSymbolicLink(path)) return std::nullopt;
    return "Today's activity log " + path + " is a symbolic link: nothing is written to it.";
}

}  // namespace

std::vector<std::string> PrepareFileLayout(const FileLayout& layout, const LocalTime& today) {
    std::vector<std::string> problems;
    if (layout.portable) {
        std::error_code ignored;
        std::filesystem::create_directories(layout.logFolder, ignored);
        if (auto problem = LinkedDayLogProblem(layout, today)) problems.push_back(*problem);
        return problems;
    }
    const std::string configFolder = std::filesystem::path(layout.settingsFile).parent_path().string();
    if (layout.settingsFile.empty()) {
        problems.push_back(std::string(kNoHomeFolder) + "the connection count is not kept.");
    } else if (const std::string reason = MakeWritableFolder(configFolder); !reason.empty()) {
        problems.push_back("Cannot use the folder " + configFolder + " (" + reason +
                           "): the connection count is not kept.");
    } else {
        if (NothingAt(layout.settingsFile)) {
            // A missing copy in the data folder leaves the user without a file, as a portable copy
            // without one is.
            RegularFile seed(layout.settingsSeed, FileAccess::Read);
            if (seed.IsOpen()) WriteFileAtomically(layout.settingsFile, seed.Read(4096));
        }
    }
    if (layout.logFolder.empty())
        problems.push_back(std::string(kNoHomeFolder) + "the activity log is not kept.");
    else if (const std::string reason = MakeWritableFolder(layout.logFolder); !reason.empty())
        problems.push_back("Cannot use the folder " + layout.logFolder + " (" + reason +
                           "): the activity log is not kept.");
    else if (auto problem = LinkedDayLogProblem(layout, today))
        problems.push_back(*problem);
    return problems;
}
