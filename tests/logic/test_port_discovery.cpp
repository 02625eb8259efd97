/*
 * Checks the port-discovery helpers: parsing a device list file into name and port pairs, choosing
 * a probe text from a programmer's reply and device name, filtering listable port names, trimming
 * the list of ports to examine, and stepping the dot animation on the status line. The
 * DeviceListFile fixture writes Quenlark.ports into a temporary program folder and builds the
 * device map through that folder's Surroundings. A stubbed system lister supplies one port, so the
 * file's entries appear first and ttyS0 last. The final test gives two sessions separate folders,
 * clocks, waits and listers, then checks that nothing crosses between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QtGlobal>
#include <sys/stat.h>

#include "session/ProgrammerSession.h"
#include "ui/PortDiscovery.h"
#include "support/TestSupport.h"

namespace {

TEST(DevicePortsFile, ReadsNamePortLinesAndSkipsTheRest) {
    // The input mixes a full-line comment, a blank line, a trailing comment, a name with no port,
    // leading blanks, tabs and CR line ends. Only the five lines that hold both a name and a port
    // become entries.
    const auto entries = ParseDevicePortsFile(
        "# registered by the simulator\n"
        "USBSER900 /tmp/sim-port\n"
        "\n"
        "\\Device\\Serial2 ttyS2   # a comment after the entry\n"
        "lonely-name\n"
        "  USBSER001\t/dev/pts/7\r\n"
        "USBSER002   /home/dealer/serial links/cradle 2 \t\r\n"
        "USBSER003 /tmp/a b#c\n");
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].deviceName, "USBSER900");
    EXPECT_EQ(entries[0].port, "/tmp/sim-port");
    // A backslash-separated device name keeps only its last segment, and the comment after the
    // port is dropped.
    EXPECT_EQ(entries[1].deviceName, "Serial2");
    EXPECT_EQ(entries[1].port, "ttyS2");
    EXPECT_EQ(entries[2].deviceName, "USBSER001");
    EXPECT_EQ(entries[2].port, "/dev/pts/7");
    // The port is the rest of the line: a path may hold blanks.
    EXPECT_EQ(entries[3].deviceName, "USBSER002");
    // Trailing blanks, the tab and the CR are trimmed from the end of the port, while the blanks
    // inside it stay.
    EXPECT_EQ(entries[3].port, "/home/dealer/serial links/cradle 2");
    // A '#' ends the port even in the middle of a path, so "/tmp/a b#c" gives "/tmp/a b".
    EXPECT_EQ(entries[4].port, "/tmp/a b");
}

TEST(ProbeText, FirstMatchingRowWins) {
    struct Case {
        std::string reply, device, probeText;
    };
    // Read across the rows, the reply must begin with a known model word, so "xTORVEK" and "TORVE"
    // fail. An empty reply's text depends on the device name, matched case-sensitively. Any other
    // reply gives "Data Error.".
    const std::vector<Case> cases = {
        {"MIRALDOSV-10", "USBSER000", "Quenlark"},
        {"TORVEKV-10", "Serial0", "TORVEK"},
        {"ZUNOVEXV-10", "USBSER000", "ZUNOVEX"},
        {"PELLWINV-10", "USBSER000", "PELLWIN"},
        {"TORVEKZUNOVEX", "USBSER000", "TORVEK"},
        {"", "USBSER900", "Please disconnect and reconnect the USB."},
        {"", "Serial0", "Unable to know"},
        {"", "usbser0", "Unable to know"},
        {"QUENLARKV-10", "USBSER000", "Data Error."},
        {"TORVE", "USBSER000", "Data Error."},
        {"xTORVEK", "Serial0", "Data Error."},
    };
    // The failure message prints the reply and the device, so the failing row can be found among
    // the eleven.
    for (const Case& c : cases) EXPECT_EQ(ProbeTextFor(c.reply, c.device), c.probeText) << c.reply << " " << c.device;
}

TEST(ListingFilter, OnlyThePlatformsSerialNamesAndHidNames) {
    // Accepted: ttyACM and ttyUSB names, full /dev/pts and /tmp paths, and an upper-case HID name.
    for (const char* name : {"ttyACM0", "ttyUSB3", "/dev/pts/4", "/tmp/quenlark-link", "HID1"}) EXPECT_TRUE(IsListablePort(name)) << name;
    // Rejected: a COM name, a pts path without /dev, the empty string, lower-case "hid" and
    // upper-case "TTY", so the match is case-sensitive.
    for (const char* name : {"COM3", "pts/4", "", "hid1", "TTY0"}) EXPECT_FALSE(IsListablePort(name)) << name;
}

TEST(PortsToExamine, AtMostTenEntriesAndARepeatInARowOnce) {
    std::vector<DeviceMapEntry> map;
    // All twelve entries share one device name; only the port differs, so only the port decides
    // what is dropped.
    for (const char* port : {"a", "a", "b", "a", "c", "c", "c", "d", "e", "f", "g", "h"}) map.push_back({"USBSER000", port});
    std::vector<std::string> examined;
    for (const auto& entry : PortsToExamine(map)) examined.push_back(entry.port);
    // Ten entries read ("a".."f"), the two repeats in a row of "a" and "c" dropped; "a" again after "b" stays.
    EXPECT_EQ(examined, (std::vector<std::string>{"a", "b", "a", "c", "d", "e", "f"}));
}

TEST(StatusAnimation, OneDotPerFiringBackToTheBaseAtTheLimit) {
    // The base plus seven dots reaches the limit of 30.
    const std::string base = "Status : port searching";  // 23 characters, limit 30
    struct Case {
        std::string current;
        bool restart;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"Status : Please press 'Port search'", true, base + "."},
        {base + ".", false, base + ".."},
        {base + "......", false, base + "......."},  // 29 -> 30
        {base + ".......", false, base + "."},       // at the limit: start again
    };
    // AnimateStatus takes the text now shown, the base, the length limit and the restart flag, and
    // returns the text to show next.
    for (const Case& c : cases) EXPECT_EQ(AnimateStatus(c.current, base, 30, c.restart), c.shown) << c.current;

    // A base already past the limit (a long port path) stays one dot long instead of growing.
    const std::string longBase = "Status :/tmp/quenlark/programmer-link connecting";
    // The 48-character base already exceeds the limit of 31, so each firing resets to the base
    // plus one dot.
    EXPECT_EQ(AnimateStatus(longBase + ".", longBase, 31, false), longBase + ".");
}

// Quenlark.ports in a program folder of its own, followed by one system port.
class DeviceListFile : public ::testing::Test {
protected:
    // Builds the map as a session would: the folder's Surroundings with its serial lister replaced
    // by one that reports only Serial0 on ttyS0.
    std::vector<DeviceMapEntry> Map() const {
        Surroundings around = folder.Around();
        around.SetSerialPortLister([] { return std::vector<DeviceMapEntry>{{"Serial0", "ttyS0"}}; });
        return around.DeviceMap();
    }

    // Reduces a map to its port strings, so a whole list can be compared in one assertion.
    static std::vector<std::string> Ports(const std::vector<DeviceMapEntry>& map) {
        std::vector<std::string> ports;
        for (const auto& entry : map) ports.push_back(entry.port);
        return ports;
    }

    TempProgramFolder folder;
};

// Points at the running test's warning list only while KeepWarning is installed; when it is null,
// messages are ignored.
std::vector<std::string>* gWarnings = nullptr;
// Qt message handler that records only warning-level messages and drops every other kind.
void KeepWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (gWarnings && type == QtWarningMsg) gWarnings->push_back(text.toStdString());
}

TEST_F(DeviceListFile, AnOverlongLineIsSkippedWithOneWarningAndTheEntriesAfterItStay) {
    // A 200 KiB comment line and a 70 KiB line of 'y' ending in CR LF each sit between valid
    // entries.
    folder.WriteFile("Quenlark.ports", "USBSER900 /tmp/first\n# " + std::string(200 * 1024, 'x') +
                                           "\nUSBSER901 /tmp/second link\n" + std::string(70 * 1024, 'y') +
                                           "\r\nUSBSER902 /tmp/third\n");
    std::vector<std::string> warnings;
    gWarnings = &warnings;
    // The recording handler is installed only around Map() and the previous handler is restored
    // right after, so only the list reading's warnings are counted.
    const QtMessageHandler previous = qInstallMessageHandler(KeepWarning);
    const std::vector<DeviceMapEntry> map = Map();
    qInstallMessageHandler(previous);
    gWarnings = nullptr;
    // Each entry that follows an overlong line is still read, and the lister's ttyS0 comes last.
    EXPECT_EQ(Ports(map), (std::vector<std::string>{"/tmp/first", "/tmp/second link", "/tmp/third", "ttyS0"}));
    EXPECT_EQ(warnings.size(), 2u);  // one for each over-long line, however long
}

TEST_F(DeviceListFile, APipeInPlaceOfTheFileIsSkipped) {
    std::vector<DeviceMapEntry> map;
    const std::string path = folder.Path() + "/Quenlark.ports";
    // Building the map is expected to return even though a pipe sits where Quenlark.ports should
    // be.
    EXPECT_TRUE(ReturnsDespitePipeAt(path, [&] { map = Map(); }));
    // Nothing comes from the pipe, so only the lister's port remains.
    EXPECT_EQ(Ports(map), std::vector<std::string>{"ttyS0"});
}

// Two sessions in one program each keep to what they were given: their own log folder and clock,
// their own waits (an exchange's among them) and their own serial ports.
TEST(Surroundings, EachSessionKeepsToItsOwnFolderClockWaitsAndPorts) {
    TempProgramFolder folderA, folderB;
    // Each clock belongs to its own folder and has a different fixed time, so a log line's
    // timestamp shows which clock stamped it.
    FixedClock clockA(folderA, {2017, 3, 9, 14, 5, 9}), clockB(folderB, {2026, 1, 2, 3, 4, 5});
    VirtualWaits waitsA, waitsB;
    // Each Surroundings gets its own wait hook, so each waits counter adds up only its own
    // session's waits.
    Surroundings aroundA = folderA.Around(waitsA.Hook()), aroundB = folderB.Around(waitsB.Hook());
    aroundA.SetSerialPortLister([] { return std::vector<DeviceMapEntry>{{"USBSER001", "ttyUSB0"}}; });
    aroundB.SetSerialPortLister([] { return std::vector<DeviceMapEntry>{{"USBSER002", "ttyUSB1"}}; });
    ProgrammerSession a{MakeSerialTransport(), aroundA};
    ProgrammerSession b{MakeSerialTransport(), aroundB};

    // The "conn" entry becomes the connection-button line, written only to folder A's log.
    a.Log().Write("conn", "");
    b.Wait(250);
    a.MakeExchange(nullptr).Wait({0, 1, 40});
    EXPECT_EQ(folderA.TodaysLog(), "[CB]-[14:05:09]-[connection button press]\r\n");
    EXPECT_EQ(folderB.TodaysLog(), "");
    // The 80 ms come only from A's exchange wait and the 250 ms only from B's Wait, so neither
    // counter saw the other session's waits.
    EXPECT_EQ(waitsA.elapsedMs, 80);
    EXPECT_EQ(waitsB.elapsedMs, 250);
    // Each session lists only the port reported by its own lister.
    EXPECT_EQ(CollectUsbSerialPorts(a), std::vector<std::string>{"ttyUSB0"});
    EXPECT_EQ(CollectUsbSerialPorts(b), std::vector<std::string>{"ttyUSB1"});
}

}  // namespace
