// The port search and the identify exchange of the programmer session without a window, against
// the programmer simulator over a real pty.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "device/DeviceMap.h"
#include "device/PumpMessages.h"
#include "session/Connect.h"
#include "session/PortSearch.h"
#include "session/ProgrammerSession.h"
#include "session/SessionReceiver.h"
#include "support/SimulatorProcess.h"
#include "support/TestSupport.h"

namespace {

// What the search tells its sink, in order.
class RecordingSink : public PortSearchSink {
public:
    std::vector<std::string> calls;
    std::vector<int> progress;
    void ClearPortRows() override { calls.push_back("clear"); }
    void AddPortRow(const std::string& probeText, const std::string& portName) override {
        calls.push_back(portName + " " + probeText);
    }
    void SetProgress(int position) override { progress.push_back(position); }
    void EndConnection() override { calls.push_back("end"); }
};

class SessionLink : public ::testing::Test {
protected:
    void TearDown() override { sims.clear(); }
    // The program folder's, with only the simulators registered there: the machine's own ports stay out.
    Surroundings Around() const {
        Surroundings around = folder.Around();
        around.SetSerialPortLister([] { return std::vector<DeviceMapEntry>{}; });
        return around;
    }
    std::string StartSim(const QStringList& arguments) {
        sims.push_back(std::make_unique<SimulatorProcess>(folder.Path(), "quenlark-sim-" + std::to_string(sims.size() + 1)));
        EXPECT_TRUE(sims.back()->StartRegistered(arguments));
        return sims.back()->Port();
    }

    TempProgramFolder folder;
    ProgrammerSession session{MakeSerialTransport(), Around()};
    SessionReceiver receiver{session, {}};
    std::vector<std::unique_ptr<SimulatorProcess>> sims;
};

TEST_F(SessionLink, SearchReportsEveryPortToItsSinkInOrder) {
    const std::string torvek = StartSim({"--model", "TORVEK", "--version", "V-00", "--device-name", "Serial3"});
    const std::string usb = StartSim({"--model", "PELLWIN", "--silent", "--device-name", "USBSER901"});
    RecordingSink sink;

    const PortSearchResult search = SearchPorts(session, sink);
    EXPECT_TRUE(search.Found());

    // A silent USB device ends the connection before its row.
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"clear", torvek + " TORVEK", "end", usb + " Please disconnect and reconnect the USB."}));
    EXPECT_EQ(sink.progress, (std::vector<int>{30, 31, 32, 33, 33, 34, 35, 36}));
    EXPECT_EQ(search.ports, (std::vector<std::string>{torvek, usb}));
    EXPECT_EQ(search.progress, 36);
    EXPECT_FALSE(session.Channel().running());
}

TEST_F(SessionLink, SearchWithNothingToExamineRunsTwiceAndFindsNothing) {
    RecordingSink sink;
    EXPECT_FALSE(SearchPorts(session, sink).Found());
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"clear", "clear"}));
}

TEST_F(SessionLink, SearchEndsAnOpenConnectionFirst) {
    const std::string torvek = StartSim({"--model", "TORVEK", "--version", "V-00"});
    ASSERT_TRUE(session.Channel().open(torvek, 9600, 8, 2, 0));
    RecordingSink sink;
    // The sink's end of the connection is the window's Disconnect; here the channel stays open.
    SearchPorts(session, sink);
    ASSERT_FALSE(sink.calls.empty());
    EXPECT_EQ(sink.calls.front(), "end");
}

TEST_F(SessionLink, OpenAndIdentifyGivesATypedOutcomeAndTheLinkState) {
    const struct {
        const char* name;
        QStringList simulator;  // empty: a port that does not exist
        ConnectOutcome outcome;
        std::optional<PagerModel> model;
        std::string versionCode;
        std::optional<PagerModel> connectedModel;
        bool linkOpen, identifyDone;
    } cases[] = {
        {"fixed model", {"--model", "TORVEK", "--version", "V-00"}, ConnectOutcome::Identified, PagerModel::Torvek, "V-00", PagerModel::Torvek, true, true},
        // The user tells a MIRALDOS from a PELLWIN: the caller sets the model.
        {"selectable model", {"--model", "MIRALDOS", "--version", "V-07"}, ConnectOutcome::Identified, PagerModel::Miraldos, "V-07", std::nullopt, true, true},
        {"garbage", {"--model", "TORVEK", "--version", ""}, ConnectOutcome::Unrecognised, std::nullopt, "RVEK", std::nullopt, true, false},
        {"silent", {"--model", "PELLWIN", "--silent"}, ConnectOutcome::Unrecognised, std::nullopt, "", std::nullopt, true, false},
        {"no such port", {}, ConnectOutcome::OpenFailed, std::nullopt, "", std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A session of its own: an accepted port of the last case would open the way.
        ProgrammerSession own{MakeSerialTransport(), Around()};
        SessionReceiver ownReceiver{own, {}};
        const std::string port = c.simulator.isEmpty() ? folder.Path() + "/no-such-port" : StartSim(c.simulator);
        std::vector<int> positions;

        const ConnectResult result = own.OpenAndIdentify(port, [&](int position) { positions.push_back(position); });

        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.model, c.model);
        EXPECT_EQ(result.versionCode, c.versionCode);
        EXPECT_EQ(own.ConnectedModel(), c.connectedModel);
        EXPECT_EQ(own.LinkOpen(), c.linkOpen);
        EXPECT_EQ(own.IdentifyDone(), c.identifyDone);
        EXPECT_EQ(own.ConnectedPort(), c.identifyDone ? port : std::string());
        EXPECT_EQ(positions.size(), c.outcome == ConnectOutcome::OpenFailed ? 0u : 80u);
        EXPECT_EQ(own.PortAccepted(), c.outcome != ConnectOutcome::OpenFailed);
        own.Channel().close();
        sims.clear();
    }
}

}  // namespace
