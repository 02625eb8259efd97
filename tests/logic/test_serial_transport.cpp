// The session on a serial transport of the test's own: it reaches the port only through the
// transport it was given, with the line settings and frames the termios port gets.
#include <gtest/gtest.h>

#include <memory>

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
    SessionReceiver receiver{session, {}};
};

TEST(SerialTransport, TheSessionIdentifiesThroughTheTransportItWasGiven) {
    SimOptions programmer;
    programmer.programmerWord = "TORVEK";
    programmer.version = "V-10";
    SessionOnFake on(std::make_unique<FakeSerialTransport>(programmer));

    const ConnectResult result = OpenAndIdentify(on.session, "COM5", {});

    EXPECT_EQ(on.fake.opens, (std::vector<FakeSerialTransport::OpenCall>{{"COM5", 9600, 8, 2, 0}}));
    EXPECT_EQ(on.fake.written, (std::vector<std::string>{IdentifyFrame()}));
    EXPECT_EQ(result.outcome, ConnectOutcome::Identified);
    EXPECT_EQ(result.model, PagerModel::Torvek);
    EXPECT_EQ(result.versionCode, "V-10");
    EXPECT_EQ(on.session.watchedPort, on.fake.devicePath());
    EXPECT_TRUE(on.session.linkOpen);
}

TEST(SerialTransport, AnOpenThatFailsEndsTheConnectBeforeAnyFrame) {
    auto transport = std::make_unique<FakeSerialTransport>();
    transport->openFails = "busy (in use by another program)";
    SessionOnFake on(std::move(transport));

    const ConnectResult result = OpenAndIdentify(on.session, "COM5", {});

    EXPECT_EQ(result.outcome, ConnectOutcome::OpenFailed);
    EXPECT_TRUE(on.fake.written.empty());
    EXPECT_FALSE(on.session.linkOpen);
    EXPECT_EQ(on.session.channel.OpenFailure(), "busy (in use by another program)");
}

}  // namespace
