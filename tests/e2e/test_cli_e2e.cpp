// quenlark-cli against the programmer simulator over a real pty: what a script sees (stdout,
// stderr, exit code) and the activity log it leaves beside the executable.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <pty.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "device/DeviceMap.h"
#include "protocol/SettingsTextFile.h"
#include "protocol/WriteFrames.h"
#include "support/SimulatorProcess.h"
#include "support/TestSupport.h"

namespace {

constexpr int kRunBoundMs = 60000;  // safety net; a search of a few ports takes about a second

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class CliE2E : public ::testing::Test {
protected:
    void SetUp() override {
        // The program folder is the executable's: a portable copy of it (with its own Quenlark.ini)
        // runs from the test's folder.
        const QString source = BuiltProgramPath("quenlark-cli");
        cli = QString::fromStdString(folder.Path()) + "/quenlark-cli";
        ASSERT_TRUE(QFile::copy(source, cli)) << source.toStdString();
        folder.WriteFile("Quenlark.ini", "QUENLARK-SETUP\nver1.0\n0\n");
        folder.WriteFile("Quenlark.ports", "");
    }

    std::string StartSim(const QStringList& arguments) {
        sims.push_back(std::make_unique<SimulatorProcess>(folder.Path(), "quenlark-sim-" + std::to_string(sims.size() + 1)));
        EXPECT_TRUE(sims.back()->StartRegistered(arguments));
        return sims.back()->Port();
    }

    struct RunOptions {
        int stderrTo = -1;         // a descriptor for the command's stderr in place of the pipe; -1: the pipe
        std::string input;         // what the command reads on stdin, then its end
        QString stdoutFile;        // the command's stdout in place of the pipe; empty: the pipe
        QString workingDirectory;  // empty: the test's
    };

    CliRun Run(const QStringList& arguments, int stderrTo = -1, const std::string& input = {}) {
        return RunWith(arguments, {stderrTo, input, {}, {}});
    }

    CliRun RunWith(const QStringList& arguments, const RunOptions& options) {
        QProcess process;
        const int stderrTo = options.stderrTo;
        const std::string& input = options.input;
        if (stderrTo >= 0) process.setChildProcessModifier([stderrTo] { dup2(stderrTo, STDERR_FILENO); });
        if (!options.stdoutFile.isEmpty()) process.setStandardOutputFile(options.stdoutFile);
        if (!options.workingDirectory.isEmpty()) process.setWorkingDirectory(options.workingDirectory);
        process.start(cli, arguments);
        process.write(input.data(), qint64(input.size()));
        process.closeWriteChannel();
        CliRun run;
        if (!process.waitForFinished(kRunBoundMs)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "quenlark-cli did not end";
            return run;
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = process.readAllStandardOutput().toStdString();
        run.err = process.readAllStandardError().toStdString();
        return run;
    }

    // The command with its stderr on a terminal; what the terminal showed in `shown`.
    CliRun RunOnTerminal(const QStringList& arguments, std::string& shown) {
        int terminal = -1;
        int user = -1;
        if (openpty(&terminal, &user, nullptr, nullptr, nullptr) != 0) {
            ADD_FAILURE() << "no pty";
            return {};
        }
        const CliRun run = Run(arguments, user);
        shown.clear();
        fcntl(terminal, F_SETFL, fcntl(terminal, F_GETFL) | O_NONBLOCK);
        char buffer[4096];
        for (ssize_t count; (count = read(terminal, buffer, sizeof buffer)) > 0;) shown.append(buffer, std::size_t(count));
        close(user);
        close(terminal);
        return run;
    }

    // The log's lines with the time left out: "[PS]-[port search]--TORVEK".
    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        const QDir logs(QString::fromStdString(folder.Path() + "/LOG"));
        for (const QString& name : logs.entryList(QDir::Files, QDir::Name)) {
            QFile file(logs.filePath(name));
            if (!file.open(QIODevice::ReadOnly)) continue;
            for (const QByteArray& line : file.readAll().split('\n')) {
                QString text = QString::fromLatin1(line).remove('\r');
                if (text.isEmpty()) continue;
                text.replace(QRegularExpression(R"(^(\[..\])-\[[^\]]*\]-)"), "\\1-");
                lines.push_back(text.toStdString());
            }
        }
        return lines;
    }

    // The machine's own serial ports are examined after the registered ones.
    static bool MachineHasSerialPorts() { return !PlatformSerialPorts().empty(); }

    TempProgramFolder folder;
    QString cli;
    std::vector<std::unique_ptr<SimulatorProcess>> sims;
};

std::vector<std::string> Head(const std::vector<std::string>& lines, std::size_t count) {
    return {lines.begin(), lines.begin() + std::min(count, lines.size())};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

TEST_F(CliE2E, PortsListsEachProbeResultAndLogsIt) {
    const std::string torvek = StartSim({"--model", "TORVEK", "--version", "V-00", "--device-name", "Serial3"});
    const std::string garbage = StartSim({"--model", "QUENLARK", "--device-name", "Serial7"});
    const std::string silentUsb = StartSim({"--model", "PELLWIN", "--silent", "--device-name", "USBSER901"});
    const std::string silent = StartSim({"--model", "PELLWIN", "--silent", "--device-name", "Serial8"});

    const CliRun run = Run({"ports"});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Head(Lines(run.out), 4), (std::vector<std::string>{
                                           torvek + "\tTORVEK",
                                           garbage + "\tData Error.",
                                           silentUsb + "\tPlease disconnect and reconnect the USB.",
                                           silent + "\tUnable to know",
                                       }));
    // Not a terminal: no progress line.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Head(LogLines(), 5), (std::vector<std::string>{
                                       "[PS]-[port search]--TORVEK",
                                       "[PS]-[port search]--Data Error.",
                                       "[DB]-[disconnect button press]",
                                       "[PS]-[port search]--Please disconnect and reconnect the USB.",
                                       "[PS]-[port search]--Unable to know",
                                   }));
}

TEST_F(CliE2E, PortsWithoutAnAnsweringProgrammerSaysSo) {
    const std::string garbage = StartSim({"--model", "QUENLARK", "--device-name", "Serial7"});

    const CliRun run = Run({"ports"});

    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(Head(Lines(run.out), 1), std::vector<std::string>{garbage + "\tData Error."});
    EXPECT_EQ(run.err, "quenlark-cli: no programmer answered\n");
}

TEST_F(CliE2E, PortsWithNothingToExamineFailsAsTheDialogDoes) {
    if (MachineHasSerialPorts()) GTEST_SKIP() << "this machine lists serial ports of its own";

    const CliRun run = Run({"ports"});

    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "ERROR : <!> Failed to connect communicatoin.\n");
    // The search runs twice and finds nothing either time; one entry says so.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"[PS]-[port search]--ERROR : <!> Failed to connect communicatoin."}));
}

struct IdentifyCase {
    const char* name;
    QStringList simulator;  // empty: no simulator, the port does not exist
    int exitCode;
    std::string out;        // "PORT" stands for the port
    std::string err;
    std::vector<std::string> log;
};

std::string WithPort(std::string text, const std::string& port) {
    for (std::size_t at; (at = text.find("PORT")) != std::string::npos;) text.replace(at, 4, port);
    return text;
}

TEST_F(CliE2E, IdentifyReportsTheModelOrWhyNot) {
    const std::vector<IdentifyCase> cases = {
        {"fixed model", {"--model", "TORVEK", "--version", "V-00"}, 0, "TORVEK\tV-00\n", "",
         {"[CS]-[connection success]--TORVEK"}},
        {"selectable model", {"--model", "MIRALDOS", "--version", "V-07"}, 0, "MIRALDOS\tV-07\n", "",
         {"[CS]-[connection success]--MIRALDOS"}},
        // Without a version code the model word loses its last four characters.
        {"garbage", {"--model", "TORVEK", "--version", ""}, 4, "", "ERROR : <!> PORT - Please confirm 'Port'\n",
         {"[CF]-[connection fail]ERROR : <!> PORT - Please confirm 'Port'"}},
        {"silent", {"--model", "PELLWIN", "--silent"}, 4, "", "ERROR : <!> PORT - Please confirm 'Port'\n",
         {"[CF]-[connection fail]ERROR : <!> PORT - Please confirm 'Port'"}},
        {"no such port", {}, 4, "", "ERROR : <!> Port Open Error.\nPORT: missing\n",
         {"[DB]-[disconnect button press]", "[CF]-[connection fail]ERROR : <!> Port Open Error."}},
    };
    for (const IdentifyCase& c : cases) {
        SCOPED_TRACE(c.name);
        QDir logs(QString::fromStdString(folder.Path() + "/LOG"));
        for (const QString& name : logs.entryList(QDir::Files)) logs.remove(name);
        const std::string port = c.simulator.isEmpty() ? folder.Path() + "/no-such-port" : StartSim(c.simulator);

        const CliRun run = Run({"identify", QString::fromStdString(port)});

        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, WithPort(c.out, port));
        EXPECT_EQ(run.err, WithPort(c.err, port));
        std::vector<std::string> log;
        for (const std::string& line : c.log) log.push_back(WithPort(line, port));
        EXPECT_EQ(LogLines(), log);
        sims.clear();
    }
}

TEST_F(CliE2E, ProgressLineOnlyOnATerminal) {
    const std::string port = StartSim({"--model", "ZUNOVEX", "--version", "V-02"});

    std::string shown;
    const CliRun run = RunOnTerminal({"identify", QString::fromStdString(port)}, shown);

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "ZUNOVEX\tV-02\n");
    EXPECT_NE(shown.find("\rIdentify 0%"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\rIdentify 79%"), std::string::npos) << shown;
    // Piped, as the other cases run, stderr holds only messages.
    EXPECT_EQ(Run({"identify", QString::fromStdString(port)}).err, "");

    const CliRun read = RunOnTerminal({"read", QString::fromStdString(port)}, shown);
    EXPECT_EQ(read.exitCode, 0);
    EXPECT_NE(shown.find("\rRead 0%"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\rRead 100%"), std::string::npos) << shown;
}

TEST_F(CliE2E, UsageErrorsAndHelp) {
    const struct {
        QStringList arguments;
        int exitCode;
        bool usageOnStdout;
    } cases[] = {
        {{"--help"}, 0, true},
        {{}, 2, false},
        {{"frobnicate"}, 2, false},
        {{"identify"}, 2, false},
        {{"identify", "ttyS0", "extra"}, 2, false},
        {{"ports", "extra"}, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliRun run = Run(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        const std::string& usage = c.usageOnStdout ? run.out : run.err;
        EXPECT_NE(usage.find("usage: quenlark-cli"), std::string::npos) << usage;
        EXPECT_NE(usage.find("identify PORT"), std::string::npos) << usage;
        EXPECT_EQ((c.usageOnStdout ? run.err : run.out), "");
    }
}

// --- read and write ---------------------------------------------------------------------------

// Pager 5 of Base ID 008 under "+8" as a page of `model` holds it, each list on one of its entries.
PagerSettings PagerFive(const std::string& model) {
    PagerSettings page = ValidPage(model);
    page.voiceMessage = model == "MIRALDOS" ? "Your order is ready.  Please return to the counter." : "none";
    return page;
}

std::string FileOf(PagerModel model, const PagerSettings& page) { return ComposeSettingsTextFile(model, page); }

// What a script reads for a written pager.
std::string WrittenLine(const std::string& pagerNumber, const std::array<std::string, 7>& capcodes) {
    std::string line = "Successfully Write\t" + pagerNumber + "\t";
    for (std::size_t number = 0; number < capcodes.size(); ++number) line += (number ? " " : "") + capcodes[number];
    return line;
}

std::array<std::string, 7> CapcodesOf(const std::string& writtenLine) {
    std::array<std::string, 7> capcodes;
    const std::string list = writtenLine.substr(writtenLine.rfind('\t') + 1);
    std::size_t start = 0;
    for (std::string& capcode : capcodes) {
        const std::size_t end = std::min(list.find(' ', start), list.size());
        capcode = list.substr(start, end - start);
        start = end + 1;
    }
    return capcodes;
}

// How often the programmer received this frame 1 (the capcodes 1 to 6 of one pager).
int Frame1Count(const std::string& record, PagerModel model, const PagerSettings& page) {
    const std::string body = WriteFrame1Body(*ToWireFields(model, page, AccessLevel::Master).fields);
    int count = 0;
    for (std::size_t at = record.find(body); at != std::string::npos; at = record.find(body, at + 1)) ++count;
    return count;
}

// How many frames 1 of any pager the programmer received.
int Frame1Received(const std::string& record) {
    int count = 0;
    for (const std::string& line : Lines(record))
        if (line.find(" rx \\x01C1") != std::string::npos) ++count;
    return count;
}

TEST_F(CliE2E, ReadGivesTheSettingsTextFileToAFileOrToStdout) {
    const std::string port = StartSim({"--model", "TORVEK", "--version", "V-00"});
    const QString saved = QString::fromStdString(folder.Path() + "/read.txt");

    const CliRun toFile = Run({"read", QString::fromStdString(port), "-o", saved});
    const CliRun toStdout = Run({"read", QString::fromStdString(port)});

    EXPECT_EQ(toFile.exitCode, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(toFile.err, "");
    const std::string file = folder.ReadFile("read.txt");
    EXPECT_EQ(toStdout.exitCode, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, file);
    // The 19-line file that LOAD takes back.
    EXPECT_TRUE(file.starts_with("TORVEK\r\n")) << file;
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 19);
    EXPECT_EQ(ParseSettingsTextFile(PagerModel::Torvek, file, AccessLevel::Master).outcome, LoadOutcome::Loaded);
    EXPECT_EQ(Head(LogLines(), 4), (std::vector<std::string>{
                                       "[CS]-[connection success]--TORVEK",
                                       "[RB]-[read button press]--read start",
                                       "[RB]-[read button press]--Successfully read.",
                                       "[RB]-[read button press]--Successfully read.",
                                   }));
}

TEST_F(CliE2E, WriteLoadsTheFileAndProgramsOnePager) {
    const std::string port = StartSim({"--model", "PELLWIN", "--version", "V-00"});
    const PagerSettings page = PagerFive("PELLWIN");
    folder.WriteFile("pager.txt", FileOf(PagerModel::Pellwin, page));

    const CliRun run = Run({"write", QString::fromStdString(port), QString::fromStdString(folder.Path() + "/pager.txt")});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, WrittenLine("5", page.capcodes) + "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Frame1Count(sims.back()->Record(), PagerModel::Pellwin, page), 1);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "[CS]-[connection success]--PELLWIN",
                              "[LB]-[load button press]",
                              "[LB]-[load button press]Successfully Load",
                              "[WB]-[write button press]--write satart",
                              "[WB]-[write button press]--Successfully Write",
                          }));
}

// The batch a dealer runs: three TORVEK pagers from one file, Enter between them, then a READ of
// the last one.
TEST_F(CliE2E, WriteProgramsABatchOfThreeTorvekPagers) {
    const std::string port = StartSim({"--model", "TORVEK", "--version", "V-00"});
    const PagerSettings first = PagerFive("TORVEK");
    folder.WriteFile("batch.txt", FileOf(PagerModel::Torvek, first));

    const CliRun run = Run({"write", QString::fromStdString(port), QString::fromStdString(folder.Path() + "/batch.txt"),
                            "--count", "3"},
                           -1, "\n\n");

    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> written = Lines(run.out);
    ASSERT_EQ(written.size(), 3u) << run.out;
    EXPECT_EQ(written[0], WrittenLine("5", first.capcodes));
    EXPECT_TRUE(written[1].starts_with("Successfully Write\t6\t")) << written[1];
    EXPECT_TRUE(written[2].starts_with("Successfully Write\t7\t")) << written[2];
    // Capcode 2 holds Base ID 008 and the pager number times 8.
    EXPECT_EQ(CapcodesOf(written[1])[1], "0080048");
    EXPECT_EQ(CapcodesOf(written[2])[1], "0080056");
    EXPECT_EQ(run.err,
              "Next: Pager Number 6. Enter: write it, q: stop\n"
              "Next: Pager Number 7. Enter: write it, q: stop\n");

    // The programmer got each pager's frame once, the third last.
    PagerSettings third = first;
    third.capcodes = CapcodesOf(written[2]);
    third.pagerNumber = "7";
    const std::string record = sims.back()->Record();
    EXPECT_EQ(Frame1Count(record, PagerModel::Torvek, first), 1);
    EXPECT_EQ(Frame1Count(record, PagerModel::Torvek, third), 1);
    EXPECT_GT(record.rfind(WriteFrame1Body(*ToWireFields(PagerModel::Torvek, third, AccessLevel::Master).fields)),
              record.rfind(WriteFrame1Body(*ToWireFields(PagerModel::Torvek, first, AccessLevel::Master).fields)));

    // The pager in the cradle is the third: READ brings back the file of pager 7.
    const CliRun readBack = Run({"read", QString::fromStdString(port)});
    EXPECT_EQ(readBack.exitCode, 0) << readBack.err;
    EXPECT_EQ(readBack.out, FileOf(PagerModel::Torvek, third));
}

// "q" is the user's choice; an input that ends before the count is a batch cut short, which a
// script must not take for a finished one.
TEST_F(CliE2E, WriteStopsBetweenPagersOnQOrTheEndOfInput) {
    const struct {
        const char* name;
        std::string input;
        int written;
        int exitCode;
        std::string err;
    } cases[] = {
        {"q", "q\n", 1, 0, "Next: Pager Number 6. Enter: write it, q: stop\nStopped; pagers written: 1\n"},
        {"end of input", "", 1, 7,
         "Next: Pager Number 6. Enter: write it, q: stop\nStopped: the input ended; pagers written: 1 of 3\n"},
        {"Enter, then q", "\nq\n", 2, 0,
         "Next: Pager Number 6. Enter: write it, q: stop\nNext: Pager Number 7. Enter: write it, q: stop\n"
         "Stopped; pagers written: 2\n"},
        {"Enter, then the end of input", "\n", 2, 7,
         "Next: Pager Number 6. Enter: write it, q: stop\nNext: Pager Number 7. Enter: write it, q: stop\n"
         "Stopped: the input ended; pagers written: 2 of 3\n"},
        // A last line without its newline is still an answer.
        {"q without a newline", "q", 1, 0, "Next: Pager Number 6. Enter: write it, q: stop\nStopped; pagers written: 1\n"},
    };
    folder.WriteFile("batch.txt", FileOf(PagerModel::Torvek, PagerFive("TORVEK")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string port = StartSim({"--model", "TORVEK", "--version", "V-00"});

        const CliRun run = Run({"write", QString::fromStdString(port),
                                QString::fromStdString(folder.Path() + "/batch.txt"), "--count", "3"},
                               -1, c.input);

        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(Lines(run.out).size(), std::size_t(c.written)) << run.out;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(Frame1Received(sims.back()->Record()), c.written);
    }
}

struct FailureCase {
    const char* name;
    const char* subcommand;  // "read" or "write"
    QStringList simulator;   // empty: no simulator, the port does not exist
    std::string file;        // what write loads
    int exitCode;
    std::string err;  // "PORT" stands for the port
};

TEST_F(CliE2E, ReadAndWriteFailWithTheWindowsTextsAndTheirExitCodes) {
    const QStringList torvek = {"--model", "TORVEK", "--version", "V-00"};
    const std::string torvekFile = FileOf(PagerModel::Torvek, PagerFive("TORVEK"));
    PagerSettings noFrequency = PagerFive("TORVEK");
    noFrequency.frequency.clear();
    const std::vector<FailureCase> cases = {
        {"file of another model", "write", torvek, FileOf(PagerModel::Pellwin, PagerFive("PELLWIN")), 3,
         "This is not a TORVEK\n"},
        {"incomplete file", "write", torvek, torvekFile.substr(0, 40), 3, "Load failed - File is incomplete\n"},
        {"page fails its checks", "write", torvek, FileOf(PagerModel::Torvek, noFrequency), 3,
         "Enter contents 'Frequency'.\n"},
        {"silent programmer", "write", {"--model", "TORVEK", "--silent"}, torvekFile, 4,
         "ERROR : <!> PORT - Please confirm 'Port'\n"},
        {"silent programmer", "read", {"--model", "TORVEK", "--silent"}, "", 4,
         "ERROR : <!> PORT - Please confirm 'Port'\n"},
        {"no programmer", "write", {}, torvekFile, 4, "ERROR : <!> Port Open Error.\nPORT: missing\n"},
        {"no programmer", "read", {}, "", 4, "ERROR : <!> Port Open Error.\nPORT: missing\n"},
        {"SUCCESS plus one", "write", torvek + QStringList{"--success-extra"}, torvekFile, 5,
         "Write failed - Failed to Receive successful message from 'TORVEK'\n"},
        {"pager of another model", "write", torvek + QStringList{"--wrong-model", "ZUNOVEX"}, torvekFile, 5,
         "Write failed - Please confirm 'Zig'\n"},
        {"pager of another model", "read", torvek + QStringList{"--wrong-model", "ZUNOVEX"}, "", 5,
         "Not a TORVEK\n"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(std::string(c.subcommand) + ": " + c.name);
        const std::string port = c.simulator.isEmpty() ? folder.Path() + "/no-such-port" : StartSim(c.simulator);
        folder.WriteFile("page.txt", c.file);
        QStringList arguments = {c.subcommand, QString::fromStdString(port)};
        if (std::string(c.subcommand) == "write") arguments << QString::fromStdString(folder.Path() + "/page.txt");

        const CliRun run = Run(arguments);

        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, WithPort(c.err, port));
        // Nothing reached the pager when the page or the file was refused.
        if (!c.simulator.isEmpty() && c.exitCode == 3) {
            EXPECT_EQ(Frame1Received(sims.back()->Record()), 0);
        }
    }
}

// A file with a control byte in a value that WRITE sends is refused before any write frame: the
// frame bytes SOH, ETX, EOT and NUL would end frame 2 early or start a frame of their own. Each
// text takes one of the bytes at one of three places, so that every byte and place comes up.
TEST_F(CliE2E, WriteRefusesAFileWithAControlByteAndSendsNoFrame) {
    const std::string port = StartSim({"--model", "TORVEK", "--version", "V-00"});
    const PagerSettings page = PagerFive("TORVEK");
    const std::string bytes = {'\x00', '\x01', '\x03', '\x04', '\x1F', '\x0A'};
    struct Case {
        std::string key;
        std::string value;
        std::string err;
    };
    std::vector<Case> cases;
    for (int n = 1; n <= 9; ++n) {
        const std::string key = n <= 7 ? "C" + std::to_string(n) : n == 8 ? "S" : "L";
        const std::string name = n <= 7 ? "Capcode " + std::to_string(n) : n == 8 ? "Serial Number" : "Location Number";
        std::string value = n <= 7 ? page.capcodes[size_t(n - 1)] : n == 8 ? page.serialNumber : page.locationNumber;
        const char byte = bytes[size_t(n - 1) % bytes.size()];
        const std::size_t place = size_t(n - 1) % 3;
        value.insert(place == 0 ? 0 : place == 1 ? value.size() / 2 : value.size() - 1, 1, byte);
        cases.push_back({key, value,
                         byte == '\x0A' ? "Load failed - File is damaged\n"
                                        : "Load failed - '" + name + "' holds a control character\n"});
    }
    cases.push_back({"S", "1\x03\x04\x01PORT", "Load failed - 'Serial Number' holds a control character\n"});
    cases.push_back({"C1", "\x03\x04\x01READ", "Load failed - 'Capcode 1' holds a control character\n"});
    cases.push_back({"S", "1234567\x80", "Load failed - 'Serial Number' holds a character that is not a digit\n"});

    std::size_t recorded = sims.back()->Record().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " " + c.value);
        std::string file = FileOf(PagerModel::Torvek, page);
        const std::size_t at = file.find("\r\n" + c.key) + 2 + c.key.size();
        file.replace(at, file.find("\r\n", at) - at, c.value);
        folder.WriteFile("page.txt", file);

        const CliRun run = Run({"write", QString::fromStdString(port), QString::fromStdString(folder.Path() + "/page.txt")});

        EXPECT_EQ(run.exitCode, 3);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        // The programmer heard the connection's questions and nothing after them.
        const std::string record = sims.back()->Record();
        const std::string heard = record.substr(std::min(recorded, record.size()));
        recorded = record.size();
        EXPECT_EQ(Frame1Received(heard), 0);
        for (const std::string& line : Lines(heard)) {
            if (line.find(" rx ") == std::string::npos) continue;
            EXPECT_EQ(line.find("C7"), std::string::npos) << line;
            EXPECT_EQ(line.find("READ"), std::string::npos) << line;
        }
    }
    EXPECT_NE(folder.TodaysLog().find("[load button press]Load failed - 'Capcode 1' holds a control character"),
              std::string::npos);
}

// A MIRALDOS programmer also serves PELLWIN pagers: --model stands for the select-type dialog.
TEST_F(CliE2E, WriteOnAProgrammerOfTwoModelsTakesThePageGiven) {
    const std::string port = StartSim({"--model", "MIRALDOS", "--version", "V-07", "--pager", "PELLWIN"});
    const PagerSettings page = PagerFive("PELLWIN");
    folder.WriteFile("pager.txt", FileOf(PagerModel::Pellwin, page));
    const QString file = QString::fromStdString(folder.Path() + "/pager.txt");

    const CliRun asMiraldos = Run({"write", QString::fromStdString(port), file});
    const CliRun unknown = Run({"write", QString::fromStdString(port), file, "--model", "TORVEK"});
    const CliRun asPellwin = Run({"write", QString::fromStdString(port), file, "--model", "PELLWIN"});

    EXPECT_EQ(asMiraldos.exitCode, 3);
    EXPECT_EQ(asMiraldos.err, "This is not a MIRALDOS\n");
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.starts_with("quenlark-cli: --model is MIRALDOS or PELLWIN\n")) << unknown.err;
    EXPECT_EQ(asPellwin.exitCode, 0) << asPellwin.err;
    EXPECT_EQ(asPellwin.out, WrittenLine("5", page.capcodes) + "\n");
    EXPECT_EQ(Frame1Count(sims.back()->Record(), PagerModel::Pellwin, page), 1);
}

// A first run beside a fresh installation finds no LOG folder yet: it makes one, as the window does.
TEST_F(CliE2E, AFirstRunMakesTheLogFolderAndLogsIntoIt) {
    QDir(QString::fromStdString(folder.Path() + "/LOG")).removeRecursively();
    const CliRun run = Run({"identify", QString::fromStdString(folder.Path() + "/no-such-port")});
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_NE(folder.TodaysLog().find("[connection fail]"), std::string::npos) << folder.TodaysLog();
}

TEST_F(CliE2E, WriteOfAFileThatIsNotThereNeedsNoProgrammer) {
    const CliRun run = Run({"write", QString::fromStdString(folder.Path() + "/no-such-port"),
                            QString::fromStdString(folder.Path() + "/missing.txt")});

    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.err.starts_with("Cannot open the file " + folder.Path() + "/missing.txt: ")) << run.err;
    EXPECT_EQ(LogLines(), std::vector<std::string>{});
}

// --- results that do not arrive, and batches cut short ------------------------------------------

// A script that saves stdout on a full disk must not take an empty file for the result.
TEST_F(CliE2E, AResultThatCannotReachStdoutFailsTheCommand) {
    const std::string port = StartSim({"--model", "TORVEK", "--version", "V-00"});
    folder.WriteFile("pager.txt", FileOf(PagerModel::Torvek, PagerFive("TORVEK")));
    const QString p = QString::fromStdString(port);
    const struct {
        const char* name;
        QStringList arguments;
    } cases[] = {
        {"identify", {"identify", p}},
        {"read", {"read", p}},
        {"read to -o -", {"read", p, "-o", "-"}},
        {"ports", {"ports"}},
        {"write", {"write", p, QString::fromStdString(folder.Path() + "/pager.txt")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options;
        options.stdoutFile = "/dev/full";
        options.workingDirectory = QString::fromStdString(folder.Path());  // where a file named "-" would land

        const CliRun run = RunWith(c.arguments, options);

        EXPECT_EQ(run.exitCode, 6);
        const std::string said = "quenlark-cli: cannot write the output: No space left on device\n";
        EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find(said), run.err.rfind(said)) << "said once: " << run.err;
        EXPECT_EQ(run.err.find("usage:"), std::string::npos) << run.err;
    }
}

// The pager was read: a file that cannot be saved leaves its text on stdout, and the command says
// so and fails, without the usage text of a mistyped command.
TEST_F(CliE2E, AReadThatCannotBeSavedGoesToStdoutInstead) {
    const std::string port = StartSim({"--model", "TORVEK", "--version", "V-00"});
    const CliRun reference = Run({"read", QString::fromStdString(port)});
    ASSERT_EQ(reference.exitCode, 0) << reference.err;
    ASSERT_TRUE(reference.out.starts_with("TORVEK\r\n")) << reference.out;
    folder.WriteFile("kept.txt", "kept");
    ASSERT_EQ(chmod((folder.Path() + "/kept.txt").c_str(), 0444), 0);
    ASSERT_EQ(mkdir((folder.Path() + "/a-folder").c_str(), 0755), 0);
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing folder", folder.Path() + "/missing/read.txt"},
        {"read-only file", folder.Path() + "/kept.txt"},
        {"a folder", folder.Path() + "/a-folder"},
        {"a device", "/dev/full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);

        const CliRun run = Run({"read", QString::fromStdString(port), "-o", QString::fromStdString(c.path)});

        EXPECT_EQ(run.exitCode, 6);
        EXPECT_EQ(run.out, reference.out);
        EXPECT_TRUE(run.err.starts_with("Cannot save the file " + c.path + ": ")) << run.err;
        EXPECT_TRUE(run.err.ends_with("\nThe settings read went to stdout instead.\n")) << run.err;
        EXPECT_EQ(run.err.find("usage:"), std::string::npos) << run.err;
    }
    EXPECT_EQ(folder.ReadFile("kept.txt"), "kept");
}

TEST_F(CliE2E, ReadTakesOneOutputAndDashIsStdout) {
    const std::string port = StartSim({"--model", "TORVEK", "--version", "V-00"});
    const QString p = QString::fromStdString(port);
    const QString first = QString::fromStdString(folder.Path() + "/first.txt");
    const QString second = QString::fromStdString(folder.Path() + "/second.txt");

    RunOptions inFolder;
    inFolder.workingDirectory = QString::fromStdString(folder.Path());
    const CliRun dash = RunWith({"read", p, "-o", "-"}, inFolder);
    EXPECT_EQ(dash.exitCode, 0) << dash.err;
    EXPECT_TRUE(dash.out.starts_with("TORVEK\r\n")) << dash.out;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder.Path() + "/-")));

    const struct {
        const char* name;
        QStringList arguments;
        std::string said;  // the start of stderr
    } usage[] = {
        {"-o twice", {"read", p, "-o", first, "-o", second}, "quenlark-cli: -o is given once\n"},
        {"-o - twice", {"read", p, "-o", "-", "-o", "-"}, "quenlark-cli: -o is given once\n"},
        {"-o empty", {"read", p, "-o", ""}, "usage: quenlark-cli"},
    };
    const int readsBefore = int(Lines(sims.back()->Record()).size());
    for (const auto& c : usage) {
        SCOPED_TRACE(c.name);
        const CliRun run = RunWith(c.arguments, inFolder);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.starts_with(c.said)) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // A usage error reaches no programmer and writes no file.
    EXPECT_EQ(int(Lines(sims.back()->Record()).size()), readsBefore);
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_FALSE(QFile::exists(second));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder.Path() + "/-")));
}

TEST_F(CliE2E, ACountOutsideItsRangeIsAUsageError) {
    folder.WriteFile("pager.txt", FileOf(PagerModel::Torvek, PagerFive("TORVEK")));
    for (const char* count : {"0", "-1", "-3", "", "abc", "3x", " 3", "+3", "1.5", "2147483648",
                              "99999999999999999999", "-99999999999999999999"}) {
        SCOPED_TRACE(std::string("--count '") + count + "'");

        const CliRun run = Run({"write", QString::fromStdString(folder.Path() + "/no-such-port"),
                                QString::fromStdString(folder.Path() + "/pager.txt"), "--count", count});

        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.starts_with("quenlark-cli: --count is a whole number from 1 to 2147483647\n")) << run.err;
        // Refused before any port was tried.
        EXPECT_EQ(LogLines(), std::vector<std::string>{});
    }
}

// --- why a port does not open --------------------------------------------------------------------

TEST_F(CliE2E, PortOpenErrorSaysWhichPathAndWhy) {
    folder.WriteFile("plain.txt", "not a port");
    folder.WriteFile("locked-away", "");
    ASSERT_EQ(chmod((folder.Path() + "/locked-away").c_str(), 0), 0);
    ASSERT_EQ(mkdir((folder.Path() + "/a-folder").c_str(), 0755), 0);
    // A serial device that another program holds.
    int device = -1;
    int held = -1;
    char heldName[128] = {};
    ASSERT_EQ(openpty(&device, &held, heldName, nullptr, nullptr), 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

    const struct {
        const char* name;
        std::string path;
        std::string reason;
        bool needsNonRoot;
    } cases[] = {
        {"missing", folder.Path() + "/no-such-port", "missing", false},
        {"regular file", folder.Path() + "/plain.txt", "not a serial device", false},
        {"folder", folder.Path() + "/a-folder", "not a serial device", false},
        {"in use", heldName, "busy (in use by another program)", false},
        // The administrator opens it all the same; only another user meets this.
        {"no permission", folder.Path() + "/locked-away", "permission denied", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot && geteuid() == 0) continue;
        QDir logs(QString::fromStdString(folder.Path() + "/LOG"));
        for (const QString& name : logs.entryList(QDir::Files)) logs.remove(name);

        const CliRun run = Run({"identify", QString::fromStdString(c.path)});

        EXPECT_EQ(run.exitCode, 4);
        EXPECT_EQ(run.err, "ERROR : <!> Port Open Error.\n" + c.path + ": " + c.reason + "\n");
        // The log keeps the window's line.
        EXPECT_EQ(LogLines(), (std::vector<std::string>{"[DB]-[disconnect button press]",
                                                        "[CF]-[connection fail]ERROR : <!> Port Open Error."}));
    }
    close(held);
    close(device);
}

// "run/ttyT" is the user's run/ttyT, not /dev/run/ttyT; a bare name is still a device in /dev.
TEST_F(CliE2E, RelativePortNamesAreTakenFromTheWorkingDirectory) {
    const std::string port = StartSim({"--model", "TORVEK", "--version", "V-00"});
    ASSERT_EQ(mkdir((folder.Path() + "/run").c_str(), 0755), 0);
    ASSERT_EQ(symlink(port.c_str(), (folder.Path() + "/run/ttyT").c_str()), 0);
    ASSERT_EQ(symlink(port.c_str(), (folder.Path() + "/ttyQuenlarkTest").c_str()), 0);
    const struct {
        const char* name;
        int exitCode;
        std::string out;
        std::string err;
    } cases[] = {
        {"run/ttyT", 0, "TORVEK\tV-00\n", ""},
        {"./run/ttyT", 0, "TORVEK\tV-00\n", ""},
        {"run/../run/ttyT", 0, "TORVEK\tV-00\n", ""},
        {"ttyQuenlarkTest", 4, "", "ERROR : <!> Port Open Error.\n/dev/ttyQuenlarkTest: missing\n"},
        {"run/ttyMissing", 4, "", "ERROR : <!> Port Open Error.\n" + folder.Path() + "/run/ttyMissing: missing\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options;
        options.workingDirectory = QString::fromStdString(folder.Path());

        const CliRun run = RunWith({"identify", c.name}, options);

        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

// --- a flood, and a stop by signal ---------------------------------------------------------------

// A programmer that floods the line during READ: one line for the whole exchange, with the count,
// not one per dropped read (a caller that does not drain stderr would block on those).
TEST_F(CliE2E, AFloodIsSaidOnceWithItsCount) {
    const std::string port = StartSim({"--model", "TORVEK", "--version", "V-00", "--flood-after", "2"});

    const CliRun run = Run({"read", QString::fromStdString(port)});

    EXPECT_EQ(run.exitCode, 5);
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_FALSE(lines.empty());
    const QRegularExpressionMatch said =
        QRegularExpression(R"(^buff full \((\d+) reads dropped\)$)").match(QString::fromStdString(lines[0]));
    ASSERT_TRUE(said.hasMatch()) << lines[0];
    EXPECT_GT(said.captured(1).toULongLong(), 1u);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.starts_with("buff full"); }),
              1) << run.err.substr(0, 400);
}

// The exclusive flag of the tty (TIOCEXCL): set, another user's open fails with EBUSY.
int ExclusiveFlag(int fd) {
    int exclusive = -1;
    return ioctl(fd, TIOCGEXCL, &exclusive) == 0 ? exclusive : -1;
}

bool SameLine(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// Ctrl-C or SIGTERM while the programmer is being written: the command ends as after any failure,
// with the port's settings, exclusivity and lock given back, and tells the shell which signal.
TEST_F(CliE2E, ASignalInTheMiddleOfAWriteGivesThePortBack) {
    folder.WriteFile("pager.txt", FileOf(PagerModel::Torvek, PagerFive("TORVEK")));
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
        // A simulator of its own each time, so that its record holds only this write.
        const std::string port = StartSim({"--model", "TORVEK", "--version", "V-00"});
        // Opened before the command takes the port, so that it stays open to look at it.
        const int watcher = open(port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(watcher, 0);
        termios before{};
        ASSERT_EQ(tcgetattr(watcher, &before), 0);

        QProcess process;
        // stdin stays open: were the write over before the signal, the batch would wait there.
        process.start(cli, {"write", QString::fromStdString(port), QString::fromStdString(folder.Path() + "/pager.txt"),
                            "--count", "3"});
        ASSERT_TRUE(process.waitForStarted());
        // The write's model query has reached the programmer: its wait for the answer has begun.
        QDeadlineTimer bound(30000);  // safety net
        while (sims.back()->Record().find(" rx \\x01TORVEK?") == std::string::npos && !bound.hasExpired())
            QThread::msleep(5);
        ASSERT_FALSE(bound.hasExpired()) << sims.back()->Record();
        EXPECT_EQ(ExclusiveFlag(watcher), 1);
        EXPECT_NE(flock(watcher, LOCK_EX | LOCK_NB), 0);

        ASSERT_EQ(kill(pid_t(process.processId()), signal), 0);
        ASSERT_TRUE(process.waitForFinished(30000));

        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 128 + signal);
        EXPECT_EQ(ExclusiveFlag(watcher), 0);
        EXPECT_EQ(flock(watcher, LOCK_EX | LOCK_NB), 0);
        flock(watcher, LOCK_UN);
        termios after{};
        ASSERT_EQ(tcgetattr(watcher, &after), 0);
        EXPECT_TRUE(SameLine(before, after));
        close(watcher);
        // Another program opens it as usual.
        const int again = open(port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(again, 0) << std::strerror(errno);
        if (again >= 0) close(again);
        EXPECT_EQ(process.readAllStandardError().toStdString(),
                  std::string("quenlark-cli: stopped by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") + "\n");
    }
}

}  // namespace
