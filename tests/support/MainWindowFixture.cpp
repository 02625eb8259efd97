#include "support/MainWindowFixture.h"

#include <QSettings>
#include <QTest>

#include "session/SettingsStore.h"

MainWindowFixture::MainWindowFixture() {
    previousConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder.Path() + "/config"));
}

MainWindowFixture::~MainWindowFixture() {
    window.reset();
    qputenv("XDG_CONFIG_HOME", previousConfig_);
}

void MainWindowFixture::WriteSettings(const std::string& iniBytes, const std::string& registryVersion) {
    folder.WriteFile("Quenlark.ini", iniBytes);
    QSettings store(QString::fromStdString(UserStorePath()), QSettings::IniFormat);
    store.setValue("Ver", QString::fromStdString(registryVersion));
}

DeviceAccessSystem QuietDeviceAccess() {
    DeviceAccessSystem system = RealDeviceAccessSystem();
    system.rulesInstalled = [] { return true; };
    system.programmerNodes = [] { return std::vector<std::string>{}; };
    system.run = [](const std::string& program, const std::vector<std::string>&, std::function<void(const ProcessEnd&)>) {
        ADD_FAILURE() << "a test started " << program;
    };
    return system;
}

std::unique_ptr<MainWindow> MainWindowFixture::NewWindow() {
    auto made = std::make_unique<MainWindow>();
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
