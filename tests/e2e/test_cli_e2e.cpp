// quenlark-cli against the programmer simulator over a real pty: what a script sees (stdout,
// stderr, exit code) and the activity log it leaves beside the executable.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <fcntl.h>
#include <memory>
#include <pty.h>
#include <unistd.h>
#include <vector>

#include "device/DeviceMap.h"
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
        // The program folder is the executable's: a copy of it runs from the test's folder.
        const QString source = qEnvironmentVariable("QUENLARK_BIN_DIR") + "/quenlark-cli";
        cli = QString::fromStdString(folder.Path()) + "/quenlark-cli";
        ASSERT_TRUE(QFile::copy(source, cli)) << source.toStdString();
        folder.WriteFile("Quenlark.ports", "");
    }

    std::string StartSim(const QStringList& arguments) {
        sims.push_back(std::make_unique<SimulatorProcess>(folder.Path(), "quenlark-sim-" + std::to_string(sims.size() + 1)));
        EXPECT_TRUE(sims.back()->StartRegistered(arguments));
        return sims.back()->Port();
    }

    // `stderrTo`: a descriptor for the command's stderr in place of the pipe; -1: the pipe.
    CliRun Run(const QStringList& arguments, int stderrTo = -1) {
        QProcess process;
        if (stderrTo >= 0) process.setChildProcessModifier([stderrTo] { dup2(stderrTo, STDERR_FILENO); });
        process.start(cli, arguments);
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
    static bool MachineHasSerialPorts() { return !SystemSerialPorts().empty(); }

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
        {"no such port", {}, 4, "", "ERROR : <!> Port Open Error.\n",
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
    int terminal = -1;
    int user = -1;
    ASSERT_EQ(openpty(&terminal, &user, nullptr, nullptr, nullptr), 0);

    const CliRun run = Run({"identify", QString::fromStdString(port)}, user);

    std::string shown;
    fcntl(terminal, F_SETFL, fcntl(terminal, F_GETFL) | O_NONBLOCK);
    char buffer[4096];
    for (ssize_t count; (count = read(terminal, buffer, sizeof buffer)) > 0;) shown.append(buffer, std::size_t(count));
    close(user);
    close(terminal);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "ZUNOVEX\tV-02\n");
    EXPECT_NE(shown.find("\rIdentify 0%"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\rIdentify 79%"), std::string::npos) << shown;
    // Piped, as the other cases run, stderr holds only messages.
    EXPECT_EQ(Run({"identify", QString::fromStdString(port)}).err, "");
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

}  // namespace
