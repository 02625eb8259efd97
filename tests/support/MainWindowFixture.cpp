/*
 * Sets up the window fixture. For the fixture's lifetime, the config home points into the test's
 * folder. NewWindow builds the window from the fixture's members, so a test must change around,
 * deviceAccess or answers before Start. QuietDeviceAccess keeps the real system but turns any
 * process start or file launch into a test failure.
 */
#include "support/MainWindowFixture.h"

#include <QTest>

#include "device/VersionCopy.h"
#include "session/SettingsStore.h"

MainWindowFixture::MainWindowFixture() {
    previousConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder.Path() + "/config"));
}

MainWindowFixture::~MainWindowFixture() {
    // The window ends while the test's config folder is still in effect; only then is the earlier
    // value put back.
    window.reset();
    qputenv("XDG_CONFIG_HOME", previousConfig_);
}

void MainWindowFixture::WriteSettings(const std::string& iniBytes, const std::string& registryVersion) {
    folder.WriteFile("Quenlark.ini", iniBytes);
    ASSERT_TRUE(WriteVersionCopy(UserStorePath(), registryVersion));
}

DeviceAccessSystem QuietDeviceAccess() {
    DeviceAccessSystem system = RealDeviceAccessSystem();
    system.rulesInstalled = [] { return true; };
    system.programmerNodes = [] { return std::vector<std::string>{}; };
    system.run = [](const std::string& program, const std::vector<std::string>&, std::function<void(const ProcessEnd&)>) {
        ADD_FAILURE() << "a test started " << program;
    };
    // Nor launches a driver installer, on any system: the driver is the rules' kind.
    system.driverShipsAsInstaller = [] { return false; };
    system.openBesideProgram = [](const std::string& path, std::string&) {
        ADD_FAILURE() << "a test opened " << path;
        return LaunchEnd::Failed;
    };
    return system;
}

std::unique_ptr<MainWindow> MainWindowFixture::NewWindow() {
    auto made = std::make_unique<MainWindow>();
    made->session.SetSurroundings(around);
    made->deviceAccess = deviceAccess;
    made->promptResponder = answers;
    return made;
}

void MainWindowFixture::Start() {
    window = NewWindow();
    window->Initialise();
    window->show();
    // The start-up timer is a real one; the page creation follows it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->ModelPagesCreated(); }, 10000));
}
