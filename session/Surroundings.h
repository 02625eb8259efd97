#pragma once
#include "device/DeviceMap.h"
#include "device/PumpMessages.h"
#include "session/ActivityLog.h"
#include "session/FileLayout.h"

// What the program takes from around itself: where its files are, the wall clock that dates the
// log, the passing of time in its waits, and the system's list of serial ports. The session holds them (the window and the command
// line reach them there); a test gives the session its own folder, clock and waits instead of
// changing anything for the whole program (and a list of serial ports without the machine's).
class Surroundings {
public:
    explicit Surroundings(FileLayout layout, WallClock clock = SystemLocalTime, Waits waits = {})
        : layout_(std::move(layout)), log_(layout_.logFolder, std::move(clock)), waits_(std::move(waits)) {}

    const FileLayout& Layout() const { return layout_; }
    const ActivityLog& Log() const { return log_; }
    LocalTime Now() const { return log_.Now(); }
    const Waits& Waiting() const { return waits_; }
    void Wait(int milliseconds) const { waits_.For(milliseconds); }
    // A test that goes on with other waits (the real ones, to talk to a simulator).
    void SetWaits(Waits waits) { waits_ = std::move(waits); }
    // The port search's and the port list's map: the layout's Quenlark.ports files, then the serial
    // ports of the system (or of a test's lister).
    std::vector<DeviceMapEntry> DeviceMap() const { return ReadDeviceMap(layout_.portsFiles, serialPorts_); }
    void SetSerialPortLister(SerialPortLister lister) { serialPorts_ = std::move(lister); }

private:
    FileLayout layout_;
    ActivityLog log_;
    Waits waits_;
    SerialPortLister serialPorts_ = PlatformSerialPorts;
};

// The running program's: the layout chosen from its folder and the environment, once (so that a
// file appearing or going while it runs never moves the others), and the system's clock.
Surroundings RunningSurroundings();
