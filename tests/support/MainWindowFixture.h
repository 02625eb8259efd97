#pragma once
#include <gtest/gtest.h>

#include <QByteArray>
#include <memory>

#include "ui/MainWindow.h"
#include "support/TestSupport.h"

// A started main window in a program folder of its own, with the user's answers recorded and the
// start-up waits made instant. `Start()` runs the initialisation and the start-up timer.
class MainWindowFixture : public ::testing::Test {
protected:
    MainWindowFixture();
    ~MainWindowFixture() override;

    void WriteSettings(const std::string& iniBytes, const std::string& registryVersion);
    void Start();

    TempProgramFolder folder;
    FixedClock clock{LocalTime{2026, 12, 12, 9, 30, 0}};
    RecordingResponder responder;
    VirtualWaits waits;
    std::unique_ptr<MainWindow> window;

private:
    QByteArray previousConfig_;
};
