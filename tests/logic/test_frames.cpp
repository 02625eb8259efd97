#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "protocol/Frames.h"
#include "protocol/Identify.h"
#include "device/ReceiveQueue.h"

namespace {

using namespace std::string_literals;

struct FrameCase {
    const char* name;
    std::string frame;
    std::string bytes;
};

TEST(Frames, CommandsComposeToExactBytes) {
    const FrameCase cases[] = {
        {"identify", IdentifyFrame(), "\x01PORT\x03\x04"s},
        {"version query", VersionQueryFrame(), "\x01PORT?\x03\x04"s},
        {"model query", ModelQueryFrame("MIRALDOS"), "\x01MIRALDOS?\x03\x04"s},
        {"model query, short word", ModelQueryFrame("TORVEK"), "\x01TORVEK?\x03\x04"s},
        {"read", ReadFrame(), "\x01READ\x03\x04"s},
        {"worked frame 2", Frame("C70708000B5F4575750S12345678M8AVBLT255L0123456789V3"),
         "\x01" "C70708000B5F4575750S12345678M8AVBLT255L0123456789V3\x03\x04"s},
        {"empty body", Frame(""), "\x01\x03\x04"s},
        {"HID report", HidReport("PORT"), "\x00\x01PORT\x03\x04"s},
    };
    for (const auto& c : cases) EXPECT_EQ(c.frame, c.bytes) << c.name;
    EXPECT_EQ(Frame("C70708000B5F4575750S12345678M8AVBLT255L0123456789V3").size(), 54u);
    EXPECT_EQ(ModelQueryFrame("ZUNOVEX").size(), 4 + 7u);
}

// The frame builders never make a frame of a body with a control byte (the checks keep such values
// away, so a build with assertions stops here instead).
TEST(Frames, NoFrameOfABodyWithAControlByte) {
    for (const std::string& body : {"S1\x03\x04\x01PORT"s, "C1\x00"s, "\x01"s, "AB\x1F"s, "A\nB"s}) {
        SCOPED_TRACE(body);
        std::string frame = "unset", query = "unset", report = "unset";
        EXPECT_DEBUG_DEATH(frame = Frame(body), "");
        EXPECT_DEBUG_DEATH(query = ModelQueryFrame(body), "");
        EXPECT_DEBUG_DEATH(report = HidReport(body), "");
#ifdef NDEBUG
        EXPECT_EQ(frame, "");
        EXPECT_EQ(query, "");
        EXPECT_EQ(report, "");
#endif
    }
    // Every byte from the blank up is body material.
    std::string printable;
    for (int c = 0x20; c <= 0xFF; ++c) printable += char(c);
    EXPECT_EQ(Frame(printable), "\x01" + printable + "\x03\x04");
}

TEST(Frames, StripRemovesEverySohAndEveryEtxEotPair) {
    const std::pair<std::string, std::string> cases[] = {
        {"\x01MIRALDOSV-10\x03\x04"s, "MIRALDOSV-10"},
        {"\x01YES\x03\x04\x01YES\x03\x04"s, "YESYES"},          // two replies in one take
        {"SUCCESS\x03\x04"s, "SUCCESS"},                        // framing incomplete at the start
        {"\x01SUC\x01" "CESS"s, "SUCCESS"},                     // an SOH in the middle
        {"A\x03" "B\x04" "C"s, "A\x03" "B\x04" "C"s},           // lone ETX and EOT are data
        {"A\x03\x01\x04" "B"s, "AB"},                           // a pair split by an SOH
        {"SUCCESS\r"s, "SUCCESS\r"s},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(StripReply(in), out);
    // The body of a composed frame comes back unchanged (what a HID sender hands on).
    EXPECT_EQ(StripReply(Frame("C10000001C2")), "C10000001C2");
}

TEST(Frames, WithoutEveryRemovesInOnePassFromTheLeft) {
    const struct {
        std::string_view text, word, kept;
    } cases[] = {
        {"TORVEKYESTORVEK", "TORVEK", "YES"},
        {"PELLWINV-00", "V-00", "PELLWIN"},
        {"BaBase:se:12", "Base:", "Base:12"},  // what the removal joins stays, as a text replacement leaves it
        {"ver7ver", "ver", "7"},
        {"aaa", "aa", "a"},
        {"SUCCESS", "", "SUCCESS"},  // an empty word removes nothing (and must not loop)
        {"", "YES", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(WithoutEvery(c.text, c.word), c.kept) << c.text << " - " << c.word;
}

struct IdentifyCase {
    const char* name;
    std::string responseText;
    std::string hidReplyText;
    std::string model;
    std::string versionCode;
};

TEST(Identify, EvaluatesTheIdentityReply) {
    const IdentifyCase cases[] = {
        {"MIRALDOS with version", "\x01MIRALDOSV-00\x03\x04"s, "", "MIRALDOS", "V-00"},
        {"TORVEK", "\x01TORVEKV-10\x03\x04"s, "", "TORVEK", "V-10"},
        {"PELLWIN", "\x01PELLWINE-01\x03\x04"s, "", "PELLWIN", "E-01"},
        {"ZUNOVEX", "\x01ZUNOVEXV-10\x03\x04"s, "", "ZUNOVEX", "V-10"},
        {"QUENLARK", "\x01QUENLARKV-10\x03\x04"s, "", "QUENLARK", "V-10"},
        {"no framing at all", "TORVEKV-10", "", "TORVEK", "V-10"},
        // Without a version code the word's own last four letters are taken and removed.
        {"no version code", "\x01MIRALDOS\x03\x04"s, "", "", "LDOS"},
        {"model word twice", "\x01MIRALDOSMIRALDOSV-10\x03\x04"s, "", "", "V-10"},
        {"trailing CR", "\x01MIRALDOSV-10\r\x03\x04"s, "", "", "-10\r"},
        {"version removed everywhere", "\x01TORVEKV-10V-10\x03\x04"s, "", "TORVEK", "V-10"},
        {"empty", "", "", "", ""},
        {"unknown word", "\x01GARBLEV-10\x03\x04"s, "", "", "V-10"},
        // HID: a prefix of the word's length; QUENLARK is not recognised there.
        {"HID MIRALDOS", "", "MIRALDOSV-10", "MIRALDOS", ""},
        {"HID TORVEK with trailing text", "", "TORVEKV-10\r", "TORVEK", ""},
        {"HID QUENLARK", "", "QUENLARKV-10", "", ""},
        {"HID short", "", "MIRALDO", "", ""},
        // First match wins: the serial MIRALDOS row is tested before the HID TORVEK row.
        {"first match wins", "\x01MIRALDOSV-10\x03\x04"s, "TORVEK", "MIRALDOS", "V-10"},
        {"HID row before serial QUENLARK", "\x01QUENLARKV-10\x03\x04"s, "ZUNOVEX", "ZUNOVEX", "V-10"},
    };
    for (const auto& c : cases) {
        const Identity identity = EvaluateIdentify(c.responseText, c.hidReplyText);
        EXPECT_EQ(identity.model, c.model) << c.name;
        EXPECT_EQ(identity.versionCode, c.versionCode) << c.name;
    }
}

TEST(Identify, PortSearchIsAPrefixTestInItsOwnOrder) {
    const std::pair<std::string, std::string> cases[] = {
        {"ZUNOVEXV-10", "ZUNOVEX"}, {"MIRALDOSV-10", "MIRALDOS"}, {"TORVEKV-10", "TORVEK"},
        {"PELLWINV-10", "PELLWIN"}, {"MIRALDOS", "MIRALDOS"},     {"TORVEKV-10\r", "TORVEK"},
        {"QUENLARKV-10", ""},       {"TORVE", ""},                 {"", ""},
        {"xTORVEK", ""},
    };
    for (const auto& [reply, model] : cases) EXPECT_EQ(PortSearchModel(reply), model) << reply;
}

// The HID identify reply gives the version code as the serial one does: its last four characters,
// here after the model word.
TEST(Identify, HidVersionCodeFollowsTheWord) {
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"TORVEKV-10", "TORVEK", "V-10"},     {"MIRALDOSE-01", "MIRALDOS", "E-01"}, {"ZUNOVEX", "ZUNOVEX", ""},
        {"PELLWINV-1", "PELLWIN", "V-1"},     {"TORVEKxxV-10", "TORVEK", "V-10"},   {"TORVE", "TORVEK", ""},
        {"ZUNOVEXV-10", "TORVEK", ""},
    };
    for (const auto& [reply, word, code] : cases) EXPECT_EQ(HidVersionCode(reply, word), code) << reply;
}

TEST(Identify, VersionCodeIsCharactersNineToTwelveOfTheRawReply) {
    EXPECT_EQ(VersionCodeFromReply("\x01MIRALDOSV-00\x03\x04"s), "V-00");
    EXPECT_EQ(VersionCodeFromReply("\x01MIRALDOSE-0"s), "E-0");
    EXPECT_EQ(VersionCodeFromReply("\x01MIRALDOS"s), "");
    EXPECT_EQ(VersionCodeFromReply(""), "");
    // Positions, not words: a six-letter word shifts the version out of place.
    EXPECT_EQ(VersionCodeFromReply("\x01TORVEKV-10\x03\x04"s), "10\x03\x04"s);
}

TEST(ReceiveQueueLogic, HoldsAtMostOneLessThanItsSizeAndWrapsAround) {
    ReceiveQueue queue;
    EXPECT_EQ(queue.Used(), 0u);
    EXPECT_EQ(queue.Drain(), "");

    // Move head and tail near the end so the next run wraps.
    const std::string filler(kReceiveQueueSize - 10, 'f');
    ASSERT_TRUE(queue.PushAll(filler.data(), filler.size()));
    EXPECT_EQ(queue.Drain(), filler);
    const std::string run = "0123456789ABCDEFGHIJ";  // crosses the end of the ring
    ASSERT_TRUE(queue.PushAll(run.data(), run.size()));
    EXPECT_EQ(queue.Used(), run.size());
    EXPECT_EQ(queue.Drain(), run);

    const std::string most(kReceiveQueueSize - 2, 'x');
    ASSERT_TRUE(queue.PushAll(most.data(), most.size()));
    EXPECT_EQ(queue.Free(), 1u);
    EXPECT_FALSE(queue.PushAll("ab", 2));  // a run that does not fit is refused whole
    EXPECT_EQ(queue.Used(), most.size());
    ASSERT_TRUE(queue.PushAll("y", 1));
    EXPECT_EQ(queue.Used(), kReceiveQueueSize - 1);
    EXPECT_FALSE(queue.PushAll("z", 1));
    EXPECT_EQ(queue.Drain(), most + "y");
    EXPECT_EQ(queue.Used(), 0u);
}

}  // namespace
