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

void MainWindowFixture::Start() {
    window = std::make_unique<MainWindow>();
    window->Initialise();
    window->show();
    // The start-up timer is a real one; the page creation follows it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->ModelPagesCreated(); }, 10000));
}
