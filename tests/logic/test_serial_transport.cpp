// The session on a serial transport of the test's own: it reaches the port only through the
// transport it was given, with the line settings and frames the termios port gets.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "protocol/Frames.h"
#include "session/Connect.h"
#include "session/ProgrammerSession.h"
#include "session/SessionReceiver.h"
#include "support/FakeSerialTransport.h"

namespace {

struct SessionOnFake {
    explicit SessionOnFake(std::unique_ptr<FakeSerialTransport> transport)
        : fake(*transport), session(std::move(transport)) {}
    FakeSerialTransport& fake;
    ProgrammerSession session;
    // Declared last, so the receiver is built after the session it refers to.
    SessionReceiver receiver{session, {}};
};

TEST(SerialTransport, TheSessionIdentifiesThroughTheTransportItWasGiven) {
    SimOptions programmer;
    programmer.programmerWord = "TORVEK";
    programmer.version = "V-10";
    SessionOnFake on(std::make_unique<FakeSerialTransport>(programmer));

    const ConnectResult result = on.session.OpenAndIdentify("COM5", {});

    // Exactly one open of the given name with the line settings the fake recorded, and the
    // identify frame as the only write.
    EXPECT_EQ(on.fake.opens, (std::vector<FakeSerialTransport::OpenCall>{{"COM5", 9600, 8, 2, 0}}));
    EXPECT_EQ(on.fake.written, (std::vector<std::string>{IdentifyFrame()}));
    EXPECT_EQ(result.outcome, ConnectOutcome::Identified);
    EXPECT_EQ(result.model, PagerModel::Torvek);
    EXPECT_EQ(result.versionCode, "V-10");
    // The session watches the fake's device path rather than the name it was passed.
    EXPECT_EQ(on.session.WatchedPort(), on.fake.devicePath());
    EXPECT_TRUE(on.session.LinkOpen());
}

TEST(SerialTransport, AnOpenThatFailsEndsTheConnectBeforeAnyFrame) {
    auto transport = std::make_unique<FakeSerialTransport>();
    // Makes the fake's open fail with this reason.
    transport->openFails = "busy (in use by another program)";
    SessionOnFake on(std::move(transport));

    const ConnectResult result = on.session.OpenAndIdentify("COM5", {});

    EXPECT_EQ(result.outcome, ConnectOutcome::OpenFailed);
    EXPECT_TRUE(on.fake.written.empty());
    EXPECT_FALSE(on.session.LinkOpen());
    // The failure reason reaches the session's channel unchanged.
    EXPECT_EQ(on.session.Channel().OpenFailure(), "busy (in use by another program)");
}

// The window's status line and page follow what the session tells; each change is told once, in
// the order it happens, and a step that changes nothing is not told.
TEST(SerialTransport, TheListenerHearsEachChangeOfTheLinkOnce) {
    using Steps = std::function<void(ProgrammerSession&)>;
    const auto connect = [](ProgrammerSession& session) { session.OpenAndIdentify("COM5", {}); };
    struct Case {
        const char* name;
        std::string word;  // the programmer's; empty: its reply names none
        bool openFails;
        Steps steps;
        std::vector<LinkChange> told;
    };
    const Case cases[] = {
        {"connected, then the Disconnect button", "TORVEK", false,
         [&](ProgrammerSession& session) {
             connect(session);
             session.Disconnect();
         },
         {LinkChange::Opened, LinkChange::ModelTaken, LinkChange::Disconnected}},
        {"connected again", "TORVEK", false,
         [&](ProgrammerSession& session) {
             connect(session);
             // A second connect while the link is up drops the old link first, so Dropped comes
             // before the new Opened.
             connect(session);
         },
         {LinkChange::Opened, LinkChange::ModelTaken, LinkChange::Dropped, LinkChange::Opened, LinkChange::ModelTaken}},
        {"reply names no programmer", "", false,
         [](ProgrammerSession& session) {
             session.IdentifyOnPort("COM5", {});
             // IdentifyOnPort alone gives Opened and then Dropped when no model is taken; Refuse
             // adds Refused.
             session.Refuse();
         },
         {LinkChange::Opened, LinkChange::Dropped, LinkChange::Refused}},
        {"port does not open", "TORVEK", true, connect, {}},
        {"closed for a new search", "ZUNOVEX", false,
         [&](ProgrammerSession& session) {
             connect(session);
             session.CloseForSearch();
         },
         {LinkChange::Opened, LinkChange::ModelTaken, LinkChange::Reopening}},
        {"its port went", "PELLWIN", false,
         [&](ProgrammerSession& session) {
             connect(session);
             session.LoseLink();
             // A second LoseLink on a link that is already dropped tells nothing more.
             session.LoseLink();
         },
         {LinkChange::Opened, LinkChange::ModelTaken, LinkChange::Dropped}},
        {"MIRALDOS: the model is the caller's to take", "MIRALDOS", false, connect, {LinkChange::Opened}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimOptions programmer;
        // An empty word in the row becomes "XX", which names no known programmer.
        programmer.programmerWord = c.word.empty() ? "XX" : c.word;
        programmer.version = "V-10";
        auto transport = std::make_unique<FakeSerialTransport>(programmer);
        // When the open fails, the listener hears nothing at all.
        if (c.openFails) transport->openFails = "busy";
        SessionOnFake on(std::move(transport));
        std::vector<LinkChange> told;
        // The listener appends every change it hears, in order, for comparison with the row.
        on.session.SetLinkListener([&told](LinkChange change) { told.push_back(change); });
        c.steps(on.session);
        EXPECT_EQ(told, c.told);
    }
}

}  // namespace
