/*
 * Runs the simulator program as a child process and talks to it through the real serial channel
 * over the pty it reports, one test per simulator option. The fixture owns the temporary folder,
 * the process wrapper, the channel and a receiver that collects what the channel delivers. Each
 * test starts the simulator with Start or StartRegistered, exchanges frames through Ask, then
 * checks the parsed replies and the simulator's record. TearDown closes the channel before
 * stopping the process, and tests that start several runs do the same between runs.
 */
#include <gtest/gtest.h>

#include "support/ChannelReceiver.h"
#include "support/SimulatorProcess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <functional>
#include <string>

#include "protocol/Frames.h"
#include "protocol/Identify.h"
#include "device/posix/SerialChannel.h"
#include "protocol/ReadReply.h"
#include "protocol/WriteFrames.h"

// The real simulator program against the real serial channel, over its pty.
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

class Simulator : public ::testing::Test {
protected:
    void TearDown() override {
        channel.close();
        Stop();
    }

    // Starts the simulator and opens its port; false (with the reason logged) when either fails.
    bool Start(const QStringList& arguments, int stopBits = 2) { return sim.Start(arguments) && Open(stopBits); }
    // Registers the port under `link` in the simulator's ports file and always opens it with two
    // stop bits.
    bool StartRegistered(const QStringList& arguments, const QString& link) {
        return sim.StartRegistered(arguments, link.toStdString()) && Open(2);
    }
    bool Open(int stopBits) {
        // Must run after the simulator started, because the pty path exists only once it runs.
        port = sim.Port();
        channel.SetNotifyTarget(&receiver);
        // A stopBits other than 2 still opens; WarnsAboutOtherLineSettings relies on this to reach
        // the simulator's warning.
        if (!channel.open(port, 9600, 8, stopBits, 0)) {
            ADD_FAILURE() << "cannot open " << port;
            return false;
        }
        return true;
    }
    int Stop() { return sim.Stop(); }
    std::string Record() const { return sim.Record(); }

    // Clears, sends one framed body and waits until a whole reply frame is in.
    std::string Ask(std::string_view body) {
        receiver.responseText.clear();
        channel.write(Frame(body));
        // The reply counts as whole only once the two closing bytes are in, so a reply split over
        // several notifications is joined first. WaitFor's result is not checked here, so a
        // timeout yields whatever text had arrived.
        WaitFor([&] { return receiver.responseText.find("\x03\x04"s) != std::string::npos; });
        std::string reply = receiver.responseText;
        receiver.responseText.clear();
        return reply;
    }

    // Declared before sim because sim's constructor reads folder.path(); members are built in
    // declaration order.
    QTemporaryDir folder;
    SimulatorProcess sim{folder.path().toStdString()};
    std::string port;
    SerialChannel channel;
    // Declared after channel because the receiver is built on it, and it is destroyed before the
    // channel.
    ChannelReceiver receiver{channel};
};

TEST_F(Simulator, IdentifiesAsEachModel) {
    // Each model gets its own simulator run, and the channel is closed and the process stopped
    // before the next Start.
    for (const char* model : {"MIRALDOS", "TORVEK", "PELLWIN", "ZUNOVEX", "QUENLARK"}) {
        SCOPED_TRACE(model);
        ASSERT_TRUE(Start({"--model", model}));
        const std::string reply = Ask("PORT");
        // The identify reply is the start byte, the model word, the version code and the two
        // closing bytes; for TORVEK that is "\x01TORVEKV-10\x03\x04".
        EXPECT_EQ(reply, "\x01"s + model + "V-10\x03\x04");
        const Identity identity = EvaluateIdentify(reply, "");
        EXPECT_EQ(identity.model, model);
        EXPECT_EQ(identity.versionCode, "V-10");
        channel.close();
        EXPECT_EQ(Stop(), 0);
    }
    // The record holds the exact bytes both ways.
    const std::string record = Record();
    // The record spans every run of the loop, since TORVEK's reply is found after QUENLARK's run;
    // non-printing bytes appear as \xNN text.
    EXPECT_NE(record.find(" rx \\x01PORT\\x03\\x04\n"), std::string::npos) << record;
    EXPECT_NE(record.find(" tx \\x01TORVEKV-10\\x03\\x04\n"), std::string::npos) << record;
}

TEST_F(Simulator, VersionQueryCarriesTheVersionCode) {
    ASSERT_TRUE(Start({"--model", "MIRALDOS", "--version", "E-01"}));
    EXPECT_EQ(VersionCodeFromReply(Ask("PORT?")), "E-01");
}

TEST_F(Simulator, ModelQueryAnswersForTheProgrammerAndThePager) {
    ASSERT_TRUE(Start({"--model", "TORVEK"}));
    EXPECT_EQ(StripReply(Ask("TORVEK?")), "TORVEKYES");
    EXPECT_EQ(StripReply(Ask("MIRALDOS?")), "NO");
    channel.close();
    Stop();

    ASSERT_TRUE(Start({"--model", "MIRALDOS", "--pager", "PELLWIN"}));
    EXPECT_EQ(StripReply(Ask("MIRALDOS?")), "YES");
    EXPECT_EQ(StripReply(Ask("PELLWIN?")), "YES");
    EXPECT_EQ(StripReply(Ask("ZUNOVEX?")), "NO");
}

// Gives MIRALDOS a voice value, and gives every other model a mode and an increase instead; the
// read test checks where these fields land.
WireFields SampleFields(PagerModel model) {
    WireFields f;
    f.capcodes = {"0121248", "0120042", "0120000", "0121249", "0121244", "0121245", "0121000"};
    f.baud = "1";
    f.frequency = "4331250";
    f.serialNumber = "AB12    ";
    f.multiple = "1";
    f.alert = "V_L";
    f.alertTime = "030";
    f.location = "0123456789";
    if (model == PagerModel::Miraldos) {
        f.voice = "3";
    } else {
        f.mode = model == PagerModel::Torvek ? "VKS" : "HME";
        f.increase = "1";
    }
    return f;
}

struct WriteCase {
    const char* programmer;
    const char* pager;
    const char* version;
    PagerModel model;
};

TEST_F(Simulator, ReadReturnsWhatWriteStored) {
    const WriteCase cases[] = {
        {"MIRALDOS", "MIRALDOS", "V-10", PagerModel::Miraldos},
        {"MIRALDOS", "MIRALDOS", "V-00", PagerModel::Miraldos},  // older frame 2, no L and V
        {"TORVEK", "TORVEK", "V-10", PagerModel::Torvek},
        {"PELLWIN", "PELLWIN", "V-10", PagerModel::Pellwin},
        {"MIRALDOS", "PELLWIN", "V-10", PagerModel::Pellwin},
        {"ZUNOVEX", "ZUNOVEX", "V-10", PagerModel::Zunovex},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.programmer) + " / " + c.pager + " " + c.version);
        ASSERT_TRUE(Start({"--model", c.programmer, "--pager", c.pager, "--version", c.version}));
        const FirmwareGeneration generation = FirmwareGenerationOf(c.version);
        WireFields fields = SampleFields(c.model);
        // Frame 1 gets no wait of its own; Ask clears the text again before frame 2, so only frame
        // 2's reply is judged.
        receiver.responseText.clear();
        ASSERT_GT(channel.write(Frame(WriteFrame1Body(fields))), 0);
        EXPECT_EQ(StripReply(Ask(WriteFrame2Body(Frame2LayoutOf(c.model, generation), fields))), "SUCCESS");

        // The wrong layout for the programmer's firmware is refused and stores nothing.
        if (c.model == PagerModel::Miraldos) {
            // Picks the generation the programmer does not run. The changed frequency must not be
            // stored, which the later check for F4331250 confirms.
            const auto other = generation == FirmwareGeneration::Old ? FirmwareGeneration::Current : FirmwareGeneration::Old;
            WireFields changed = fields;
            changed.frequency = "4000000";
            EXPECT_NE(StripReply(Ask(WriteFrame2Body(Frame2LayoutOf(c.model, other), changed))), "SUCCESS");
        }

        const std::string raw = Ask("READ");
        const ReadResult read = ParseReadReply(c.model, raw, "", AccessLevel::Master);
        EXPECT_EQ(read.outcome, ReadOutcome::Success) << read.message;
        // A read reply begins with the pager's model word, as in "TORVEKC1…", so the word is cut
        // off before the fields are split.
        const std::string run = StripReply(raw).substr(std::string(c.pager).size());
        const auto cut = CutReadFields(c.model, run);
        ASSERT_GE(cut.size(), 13u);
        // Field i is "C", its number and the capcode; the first is "C10121248".
        for (int i = 0; i < 7; ++i) EXPECT_EQ(cut[i], "C" + std::to_string(i + 1) + fields.capcodes[i]);
        EXPECT_EQ(cut[7], "B1");
        EXPECT_EQ(cut[8], "F4331250");
        EXPECT_EQ(cut[9], "SAB12    ");
        // The mode field: TORVEK's O, an empty cut on PELLWIN and ZUNOVEX, none on MIRALDOS.
        const std::size_t m = c.model == PagerModel::Miraldos ? 10 : 11;
        if (c.model != PagerModel::Miraldos) {
            // PELLWIN and ZUNOVEX were written "HME" but come back with an empty O field.
            EXPECT_EQ(cut[10], c.model == PagerModel::Torvek ? "OVKS" : "");
        }
        EXPECT_EQ(cut[m], "M1");
        EXPECT_EQ(cut[m + 1], "AV_L");
        EXPECT_EQ(cut[m + 2], "T030");
        if (generation == FirmwareGeneration::Old && c.model == PagerModel::Miraldos) {
            // An old MIRALDOS reply stops after T: 7 capcodes of 9 chars (63), B1 (2), F4331250
            // (8), "SAB12    " (9), M1 (2), AV_L (4) and T030 (4), which makes 92 characters.
            EXPECT_EQ(run.size(), 63u + 2 + 8 + 9 + 2 + 4 + 4);  // ends after T
        } else {
            EXPECT_EQ(cut[m + 3], "L0123456789");
        }
        if (c.model == PagerModel::Miraldos && generation == FirmwareGeneration::Current) {
            EXPECT_EQ(cut[m + 4], "V3");
        }
        channel.close();
        EXPECT_EQ(Stop(), 0);
    }
}

TEST_F(Simulator, SilentNeverAnswers) {
    ASSERT_TRUE(Start({"--model", "TORVEK", "--silent"}));
    channel.write(IdentifyFrame());
    // Waits until the simulator logs the frame as received, so the silence that follows is not
    // just a late delivery.
    ASSERT_TRUE(WaitFor([&] { return Record().find(" rx ") != std::string::npos; }));
    QTest::qWait(300);
    EXPECT_EQ(receiver.responseText, "");
    EXPECT_EQ(Record().find(" tx "), std::string::npos);
}

TEST_F(Simulator, NoSohLeavesTheLeadingByteOut) {
    ASSERT_TRUE(Start({"--model", "TORVEK", "--no-soh"}));
    const std::string raw = Ask("READ");
    EXPECT_TRUE(raw.starts_with("TORVEKC1"));
    // Without the leading byte the parser treats the text as no reply at all.
    EXPECT_EQ(ParseReadReply(PagerModel::Torvek, raw, "", AccessLevel::Master).outcome, ReadOutcome::NoReply);
}

TEST_F(Simulator, NulInsideTheReplyNeverReachesTheText) {
    ASSERT_TRUE(Start({"--model", "ZUNOVEX", "--nul"}));
    EXPECT_EQ(Ask("PORT"), "\x01ZUNOVEXV-10\x03\x04"s);
    // The record shows a NUL inside the sent reply, but the text the receiver collects has none.
    EXPECT_NE(Record().find(" tx \\x01ZUNOV\\x00EXV-10\\x03\\x04"), std::string::npos) << Record();
}

TEST_F(Simulator, WrongModelInTheCradle) {
    ASSERT_TRUE(Start({"--model", "TORVEK", "--wrong-model", "ZUNOVEX"}));
    // Only the pager is wrong. The model query then answers NO, and the read reply names ZUNOVEX,
    // which the parser reports as WrongModel.
    EXPECT_EQ(EvaluateIdentify(Ask("PORT"), "").model, "TORVEK");  // the programmer itself is right
    EXPECT_EQ(StripReply(Ask("TORVEK?")), "NO");
    const std::string raw = Ask("READ");
    EXPECT_TRUE(StripReply(raw).starts_with("ZUNOVEXC1"));
    EXPECT_EQ(ParseReadReply(PagerModel::Torvek, raw, "", AccessLevel::Master).outcome, ReadOutcome::WrongModel);
}

TEST_F(Simulator, SuccessWithAnExtraCharacter) {
    ASSERT_TRUE(Start({"--model", "PELLWIN", "--success-extra"}));
    const WireFields fields = SampleFields(PagerModel::Pellwin);
    channel.write(Frame(WriteFrame1Body(fields)));
    const std::string reply =
        StripReply(Ask(WriteFrame2Body(Frame2LayoutOf(PagerModel::Pellwin, FirmwareGeneration::Current), fields)));
    EXPECT_TRUE(reply.starts_with("SUCCESS"));
    // SUCCESS plus exactly one more character, 8 in all.
    EXPECT_EQ(reply.size(), 8u);
}

TEST_F(Simulator, SplitRepliesArriveWholeOverSeveralNotifications) {
    ASSERT_TRUE(Start({"--model", "MIRALDOS", "--split"}));
    const std::string raw = Ask("READ");
    // The reply came in at least three pieces, yet Ask returned it whole and it parses.
    EXPECT_GE(receiver.receives, 3);
    EXPECT_EQ(ParseReadReply(PagerModel::Miraldos, raw, "", AccessLevel::Master).outcome, ReadOutcome::Success);
}

TEST_F(Simulator, UnplugAfterFramesIsADeviceGone) {
    const QString ports = QString::fromStdString(sim.PortsFile());
    const QString link = folder.filePath("ttyQUENLARK");
    // With --unplug-after 2, the identify below is frame 1 and the read is frame 2, the one that
    // triggers the removal.
    ASSERT_TRUE(StartRegistered({"--model", "TORVEK", "--unplug-after", "2", "--device-name", "USBSER901"}, link));
    EXPECT_EQ(port, link.toStdString());
    QFile file(ports);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), "USBSER901 " + port + "\n");
    file.close();

    EXPECT_EQ(EvaluateIdentify(Ask("PORT"), "").model, "TORVEK");
    EXPECT_EQ(receiver.gone, 0);
    channel.write(ReadFrame());
    ASSERT_TRUE(WaitFor([&] { return receiver.gone > 0; }));
    // Gives a repeated removal notice time to arrive, so the count of exactly one means something.
    QTest::qWait(100);
    EXPECT_EQ(receiver.gone, 1);
    EXPECT_FALSE(QFile::exists(link));  // a pulled programmer leaves no port behind
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The removal also takes the simulator's own line out of the ports file.
    EXPECT_EQ(file.readAll().toStdString(), "");
    file.close();
    channel.close();
    EXPECT_EQ(Stop(), 0);
}

TEST_F(Simulator, RegistrationIsRemovedAtTheEndAndOtherLinesStay) {
    const QString ports = QString::fromStdString(sim.PortsFile());
    {
        QFile file(ports);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("# ports\nUSBSER777 ttyACM0\n");
    }
    // With no link given, the channel opens the bare pty path itself.
    ASSERT_TRUE(StartRegistered({"--model", "ZUNOVEX"}, {}));
    // The rfind with start position 0 succeeds only when the path starts with "/dev/pts/".
    EXPECT_EQ(port.rfind("/dev/pts/", 0), 0u) << port;
    channel.close();
    EXPECT_EQ(Stop(), 0);
    QFile file(ports);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), "# ports\nUSBSER777 ttyACM0\n");
}

TEST_F(Simulator, WarnsAboutOtherLineSettings) {
    ASSERT_TRUE(Start({"--model", "TORVEK"}, /*stopBits=*/0));
    EXPECT_EQ(StripReply(Ask("PORT")), "TORVEKV-10");  // it still answers
    channel.close();
    Stop();
    // The errors are read after Stop, once the process has finished writing them.
    EXPECT_NE(sim.Errors().find("warning: line settings"), std::string::npos);
}

}  // namespace
