#include <QApplication>
#include <gtest/gtest.h>

#include "session/DeviceAccess.h"

// One QApplication for every test program, so widget and event-loop tests share the setup.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // No test asks the administrator for anything: the rules count as installed and nothing as
    // attached unless a test says otherwise, and the driver is the rules' kind.
    DeviceAccessHooks().rulesInstalled = [] { return true; };
    DeviceAccessHooks().programmerNodes = [] { return std::vector<std::string>{}; };
    DeviceAccessHooks().run = [](const std::string& program, const std::vector<std::string>&,
                                 std::function<void(const ProcessEnd&)>) { ADD_FAILURE() << "a test started " << program; };
    // Nor launches a driver installer, on any system.
    DeviceAccessHooks().driverShipsAsInstaller = [] { return false; };
    DeviceAccessHooks().openBesideProgram = [](const std::string& path, std::string&) {
        ADD_FAILURE() << "a test opened " << path;
        return LaunchEnd::Failed;
    };
    return RUN_ALL_TESTS();
}
