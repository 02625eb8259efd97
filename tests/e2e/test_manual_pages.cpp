#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "support/SimulatorProcess.h"

// The package's manual pages are written from the programs' own --help (packaging/manual-page.sh):
// each program answers --help on stdout, with success, starting with its usage under the name it
// was started by, which is the name the package installs it by.

namespace {

struct Finished {
    int status = -1;
    QByteArray out, err;
};

Finished RunProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    Finished run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) return run;
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

TEST(ManualPages, AreWrittenFromEachInstalledProgramsOwnHelp) {
    QTemporaryDir installed;
    ASSERT_TRUE(installed.isValid());
    // The package installs the simulator under another name.
    struct Case {
        const char* built;
        const char* installedAs;
    };
    const Case cases[] = {
        {"quenlark", "quenlark"},
        {"quenlark-cli", "quenlark-cli"},
        {"quenlark-sim", "quenlark-programmer-simulator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installedAs);
        const QString program = installed.path() + "/" + c.installedAs;
        ASSERT_TRUE(QFile::link(BuiltProgramPath(c.built), program));
        const Finished help = RunProgram(program, {"--help"});
        EXPECT_EQ(help.status, 0) << help.err.toStdString();
        EXPECT_TRUE(help.out.startsWith("usage: " + QByteArray(c.installedAs) + " ")) << help.out.toStdString();

        const Finished page = RunProgram("sh", {QUENLARK_PACKAGING_DIR "/manual-page.sh", program, "a summary", "1.0", "12 Dec 2026"});
        ASSERT_EQ(page.status, 0) << page.err.toStdString();
        const std::string roff = page.out.toStdString();
        const std::string name = QString(c.installedAs).replace("-", "\\-").toStdString();
        EXPECT_TRUE(page.out.startsWith(".TH \"" + QByteArray(c.installedAs).toUpper() + "\" 1 \"12 Dec 2026\"")) << roff;
        EXPECT_NE(roff.find(".SH NAME\n" + name + " \\- a summary\n"), std::string::npos) << roff;
        EXPECT_NE(roff.find(".SH SYNOPSIS\n.B " + name + "\n"), std::string::npos) << roff;
        // The whole help, as printed, minus signs spelled as roff wants them.
        std::string escaped = help.out.toStdString();
        for (std::string::size_type at = 0; (at = escaped.find('-', at)) != std::string::npos; at += 2) escaped.insert(at, "\\");
        EXPECT_NE(roff.find(".nf\n" + escaped + ".fi\n"), std::string::npos) << roff;
    }
}

}  // namespace
