#include <gtest/gtest.h>

#include <QProcess>

#include "support/SimulatorProcess.h"

namespace {

// The window program's command line, as a terminal user meets it.
TEST(WindowProgramArguments, HelpAndVersionAnswerOnTheTerminalAndAnythingElseIsAUsageError) {
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* out;  // a part of stdout ("" : stdout stays empty)
        const char* err;  // a part of stderr ("" : stderr stays empty)
    };
    const Case cases[] = {
        {{"--help"}, 0, "usage: quenlark [--help | --version]", ""},
        {{"-h"}, 0, "usage: quenlark", ""},
        {{"--version"}, 0, "quenlark 1.", ""},
        {{"--bogus"}, 2, "", "quenlark: unknown argument '--bogus'\nusage: quenlark"},
        {{"pager.txt"}, 2, "", "unknown argument 'pager.txt'"},
        // Qt's own options are Qt's; what follows them is still checked.
        {{"-platform", "offscreen", "--bogus"}, 2, "", "unknown argument '--bogus'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess process;
        process.start(BuiltProgramPath("quenlark"), c.arguments);
        ASSERT_TRUE(process.waitForFinished(30000));  // safety net; it answers at once
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.exitCode);
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        if (*c.out) EXPECT_TRUE(out.contains(c.out)) << out.toStdString();
        else EXPECT_EQ(out, "");
        if (*c.err) EXPECT_TRUE(err.contains(c.err)) << err.toStdString();
        else EXPECT_EQ(err, "");
    }
}

// On a terminal without a desktop (ssh, a console, cron) a mistyped argument is a usage error, not
// a crash inside the window system's start.
TEST(WindowProgramArguments, ArgumentsAreCheckedBeforeADisplayIsNeeded) {
    struct Case {
        QStringList arguments;
        const char* err;  // a part of stderr
    };
    const Case cases[] = {
        {{"--bogus"}, "quenlark: unknown argument '--bogus'\nusage: quenlark"},
        {{"pager.txt"}, "unknown argument 'pager.txt'"},
        {{"-"}, "unknown argument '-'"},
        {{"-platform", "offscreen", "--bogus"}, "unknown argument '--bogus'"},
        {{"--style=fusion", "pager.txt"}, "unknown argument 'pager.txt'"},
        // An option of Qt's without its value.
        {{"-platform"}, "unknown argument '-platform'"},
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) environment.remove(name);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(BuiltProgramPath("quenlark"), c.arguments);
        ASSERT_TRUE(process.waitForFinished(30000));  // safety net; it answers at once
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_EQ(process.readAllStandardOutput(), "");
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(err.contains(c.err)) << err.toStdString();
    }
}

}  // namespace
