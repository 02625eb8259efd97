#include "support/MainWindowFixture.h"

#include <QTest>

#include "device/VersionCopy.h"
#include "session/SettingsStore.h"

MainWindowFixture::MainWindowFixture() {
    previousConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder.Path() + "/config"));
    CurrentSettings() = {};
}

MainWindowFixture::~MainWindowFixture() {
    window.reset();
    qputenv("XDG_CONFIG_HOME", previousConfig_);
    CurrentSettings() = {};
}

void MainWindowFixture::WriteSettings(const std::string& iniBytes, const std::string& registryVersion) {
    folder.WriteFile("Quenlark.ini", iniBytes);
    ASSERT_TRUE(WriteVersionCopy(UserStorePath(), registryVersion));
}

void MainWindowFixture::Start() {
    window = std::make_unique<MainWindow>();
    window->Initialise();
    window->show();
    // The start-up timer is a real one; the page creation follows it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->ModelPagesCreated(); }, 10000));
}
