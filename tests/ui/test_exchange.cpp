#include <gtest/gtest.h>

#include <QProgressBar>
#include <deque>
#include <string>
#include <vector>

#include "device/PumpMessages.h"
#include "device/Exchange.h"

namespace {

using namespace std::string_literals;

// A programmer on a virtual clock: each frame sent schedules its scripted reply, which reaches
// ResponseText when the clock passes its time, as the receive handler would append it.
class ScriptedLink : public ::testing::Test {
protected:
    struct Pending {
        long at;
        std::string bytes;
    };

    void SetUp() override {
        waits = Waits([this](int ms) {
            waited.push_back(ms);
            now += ms;
            if (dropLinkAt >= 0 && now >= dropLinkAt) linkOpen = false;
            while (!pending.empty() && pending.front().at <= now) {
                responseText += pending.front().bytes;
                pending.pop_front();
            }
        });
        ExchangeLink link;
        link.responseText = &responseText;
        link.hidMode = &hidMode;
        link.linkOpen = &linkOpen;
        link.writeSerial = [this](const std::string& frame) {
            serialFrames.push_back(frame);
            for (auto& reply : script) pending.push_back({now + reply.at, reply.bytes});
            script.clear();
            return static_cast<int>(frame.size());
        };
        link.sendHid = [this](const std::string& body) {
            hidBodies.push_back(body);
            return static_cast<int>(body.size());
        };
        link.progress = [this](int position) { progress = position; };
        link.waits = waits;
        exchange = std::make_unique<Exchange>(std::move(link));
    }

    Waits waits;  // a virtual clock: replies arrive as it passes their time
    long now = 0;
    long dropLinkAt = -1;
    std::vector<Pending> script;  // replies to the next frame, `at` relative to its sending
    std::deque<Pending> pending;
    std::vector<int> waited;
    std::vector<std::string> serialFrames, hidBodies;
    std::string responseText;
    bool hidMode = false;
    bool linkOpen = true;
    int progress = 0;
    std::unique_ptr<Exchange> exchange;
};

TEST_F(ScriptedLink, ClearsSendsWaitsAndTakesTheStrippedReply) {
    responseText = "late bytes of an earlier command";
    script = {{30, "\x01TORVEK"s}, {250, "YES\x03\x04"s}};
    const Reply reply = exchange->Run("TORVEK?", {10, 49, 40});
    EXPECT_EQ(serialFrames, std::vector<std::string>{"\x01TORVEK?\x03\x04"s});
    EXPECT_EQ(waited, std::vector<int>(40, 40));
    EXPECT_EQ(progress, 49);
    EXPECT_EQ(reply.raw, "\x01TORVEKYES\x03\x04"s);
    EXPECT_EQ(reply.text, "TORVEKYES");
    EXPECT_TRUE(responseText.empty());
}

TEST_F(ScriptedLink, AReplyAfterTheWaitIsNotTaken) {
    script = {{500, "\x01SUCCESS\x03\x04"s}};
    const Reply reply = exchange->Run("C7", {70, 79, 20});
    EXPECT_EQ(reply.raw, "");
    // It lands later and is cleared by the next command before it sends.
    waits.For(400);
    EXPECT_FALSE(responseText.empty());
    exchange->Send("READ");
    EXPECT_TRUE(responseText.empty());
}

TEST_F(ScriptedLink, WaitEndsEarlyWhenTheLinkDropsOnlyWhereAsked) {
    dropLinkAt = 100;
    EXPECT_FALSE(exchange->Wait({50, 90, 20, true}));
    EXPECT_EQ(waited.size(), 5u);
    EXPECT_EQ(progress, 90);

    waited.clear();
    EXPECT_TRUE(exchange->Wait({0, 9, 10, false}));
    EXPECT_EQ(waited.size(), 10u);
    EXPECT_EQ(progress, 9);
}

TEST_F(ScriptedLink, HidModeHandsTheBareBodyToTheHidChannel) {
    hidMode = true;
    responseText = "stale";
    EXPECT_EQ(exchange->Send("MIRALDOS?"), 9);
    EXPECT_EQ(hidBodies, std::vector<std::string>{"MIRALDOS?"});
    EXPECT_TRUE(serialFrames.empty());
    EXPECT_TRUE(responseText.empty());
    // Some pages write to the serial channel even on a HID connection.
    exchange->SendSerial("PORT?");
    EXPECT_EQ(serialFrames, std::vector<std::string>{"\x01PORT?\x03\x04"s});
}

// A body with a frame byte or another control byte would end the frame early or send a second
// one: neither transport gets it.
TEST_F(ScriptedLink, ABodyWithAControlByteIsSentNowhere) {
    for (bool hid : {false, true}) {
        hidMode = hid;
        for (const std::string& body : {"C70708000B5F4575750S1\x03\x04\x01PORT"s, "C1\x00"s, "READ\x1F"s}) {
            EXPECT_EQ(exchange->Send(body), 0);
            EXPECT_EQ(exchange->SendSerial(body), 0);
        }
    }
    EXPECT_TRUE(serialFrames.empty());
    EXPECT_TRUE(hidBodies.empty());
}

}  // namespace
