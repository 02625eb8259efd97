#pragma once
#include <gtest/gtest.h>

#include <QByteArray>
#include <memory>

#include "session/DeviceAccess.h"
#include "ui/MainWindow.h"
#include "support/TestSupport.h"

// A started main window in a program folder of its own, with the user's answers recorded and the
// start-up waits made instant. `Start()` runs the initialisation and the start-up timer.
DeviceAccessSystem QuietDeviceAccess();

class MainWindowFixture : public ::testing::Test {
protected:
    MainWindowFixture();
    ~MainWindowFixture() override;

    void WriteSettings(const std::string& iniBytes, const std::string& registryVersion);
    void Start();
    // A window not yet initialised, with the fixture's device access.
    std::unique_ptr<MainWindow> NewWindow();

    TempProgramFolder folder;
    FixedClock clock{folder, LocalTime{2026, 12, 12, 9, 30, 0}};
    RecordingResponder responder;
    VirtualWaits waits;
    // What NewWindow gives the window's session: the folder's layout, the clock and the virtual
    // waits, unless a test gives another layout.
    Surroundings around = folder.Around(waits.Hook());
    // The window's driver step asks this system (Start gives it to the window): no test asks the
    // administrator for anything, the rules count as installed and nothing as attached unless a
    // test says otherwise.
    DeviceAccessSystem deviceAccess = QuietDeviceAccess();
    // Who answers the window's prompts (NewWindow gives it to the window).
    prompts::Responder* answers = &responder;
    std::unique_ptr<MainWindow> window;

private:
    QByteArray previousConfig_;
};
