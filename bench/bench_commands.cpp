// Each page's connection, WRITE and READ against the programmer simulator over a pty: the waits the commands
// prescribe, the wall time they take, and the CPU time the program spends meanwhile.
// Usage: bench_commands                       every setup, each against a simulator started beside the program
//        bench_commands --list                each setup's label, programmer and pager, tab-separated
//        bench_commands --setup LABEL --port PORT [--no-header]
//                                             one setup against the programmer on PORT, which plays that
//                                             setup's programmer and pager (a Windows build under wine: the
//                                             Linux simulator on a pseudo-terminal mapped to a COM port)
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "ui/DialogLayout.h"
#include "ui/MainWindow.h"
#include "session/Surroundings.h"
#include "device/PumpMessages.h"
#include "ui/Prompts.h"
#include "protocol/CommandTraits.h"
#include "protocol/LinkWaits.h"
#include "ui/pages/PagerPage.h"

namespace {

// Process CPU time in milliseconds from the per-process CPU clock, which counts all threads. Only
// the difference between two calls is used, so where the clock starts does not matter.
double ProcessCpuMs() {
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6;
}

// Answers every question as a dealer at the counter would: OK, no file, and in the select-type
// dialog the model asked for.
class QuietUser : public prompts::Responder {
public:
    // Which radio button the select-type dialog gets. It is set from viaSelection before each
    // window is made, so the "PELLWIN (select)" setup, whose programmer is a MIRALDOS, ends on the
    // PELLWIN page.
    bool selectPellwin = false;
    // Every message box answers OK, so no prompt holds up a timed command.
    QMessageBox::StandardButton Message(QWidget*, const QString&, const QString&, QMessageBox::StandardButtons) override {
        return QMessageBox::Ok;
    }
    // An empty name reads as a cancelled file dialog, so nothing is saved or loaded.
    QString SaveFileName(QWidget*, const prompts::FileRequest&) override { return {}; }
    QStringList OpenFileNames(QWidget*, const prompts::FileRequest&) override { return {}; }
    // Only the select-type dialog is answered; any other modal dialog is rejected without opening.
    // The model button and then Select are clicked, and the result those clicks leave on the
    // dialog is returned in place of a modal run.
    int RunModal(QDialog& dialog) override {
        if (dialog.objectName() != IdName(ids::kSelectTypeDialog)) return QDialog::Rejected;
        ControlById<QRadioButton>(&dialog, selectPellwin ? ids::selectType::kPellwin : ids::selectType::kMiraldos)->click();
        ControlById<QPushButton>(&dialog, ids::selectType::kSelect)->click();
        return dialog.result();
    }
};

// One benchmarked setup. The label names it in the output and in --setup, programmer and pager go
// to the simulator's --model and --pager, and page is the model word of the page under test.
// viaSelection marks a programmer that leaves the model to the select-type dialog.
struct Setup {
    const char* label;
    const char* programmer;
    const char* pager;
    const char* page;
    bool viaSelection;
};

}  // namespace

int main(int argc, char** argv) {
    std::string onlySetup, givenPort;
    bool header = true;
    bool list = false;
    // An unknown argument, or a --setup or --port with no value after it, prints the usage text
    // and exits with 2.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--list") == 0) list = true;
        else if (std::strcmp(argv[i], "--setup") == 0 && i + 1 < argc) onlySetup = argv[++i];
        else if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) givenPort = argv[++i];
        else if (std::strcmp(argv[i], "--no-header") == 0) header = false;
        else {
            std::fprintf(stderr, "usage: bench_commands [--list | --setup LABEL --port PORT [--no-header]]\n");
            return 2;
        }
    }
    const Setup setups[] = {
        {"MIRALDOS", "MIRALDOS", "MIRALDOS", "MIRALDOS", false},
        {"TORVEK", "TORVEK", "TORVEK", "TORVEK", false},
        {"PELLWIN", "PELLWIN", "PELLWIN", "PELLWIN", false},
        {"PELLWIN (select)", "MIRALDOS", "PELLWIN", "PELLWIN", true},
        {"ZUNOVEX", "ZUNOVEX", "ZUNOVEX", "ZUNOVEX", false},
    };
    if (list) {
        for (const Setup& setup : setups) std::printf("%s\t%s\t%s\n", setup.label, setup.programmer, setup.pager);
        return 0;
    }
    // Neither option runs every setup, each with its own simulator. Both run one setup on a port
    // that already exists. Only one of them is an error.
    if (givenPort.empty() != onlySetup.empty()) {
        std::fprintf(stderr, "bench_commands: --setup and --port go together\n");
        return 2;
    }
    // The label must match exactly, e.g. "PELLWIN (select)" with its space and parentheses.
    if (!onlySetup.empty() &&
        std::none_of(std::begin(setups), std::end(setups), [&](const Setup& setup) { return onlySetup == setup.label; })) {
        std::fprintf(stderr, "bench_commands: no setup %s\n", onlySetup.c_str());
        return 2;
    }
    // Both are set before the QApplication is built, so the run needs no display. The
    // configuration goes to a temporary folder, so the user's own settings are neither read nor
    // changed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", (folder.path() + "/config").toUtf8());
    QApplication application(argc, argv);
    QuietUser user;

    if (header)
        std::printf("%-18s %-6s %12s %10s %7s %8s %7s  %s\n", "page", "cmd", "prescribed ms", "wall ms", "ratio", "cpu ms",
                    "cpu %", "result");
    for (const Setup& setup : setups) {
        if (!onlySetup.empty() && onlySetup != setup.label) continue;
        QProcess sim;
        std::string port = givenPort;
        if (port.empty()) {
            // The simulator is started from the benchmark's own folder. Its first output line is
            // taken as the port it serves.
            sim.start(QCoreApplication::applicationDirPath() + "/quenlark-sim",
                      {"--model", setup.programmer, "--pager", setup.pager});
            // Each wait is up to 5 s. A simulator that fails to start, or prints nothing, skips
            // only this setup.
            if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000)) {
                std::printf("%-18s quenlark-sim did not start\n", setup.label);
                continue;
            }
            port = sim.readLine().trimmed().toStdString();
        }
        user.selectPellwin = setup.viaSelection;
        MainWindow window;
        window.session.SetSurroundings(Surroundings(PortableLayout(folder.path().toStdString())));
        window.promptResponder = &user;
        window.Initialise();
        // Waits up to 100 rounds of 100 ms (10 s) for the model pages, because PageForModel below
        // needs them.
        for (int i = 0; i < 100 && !window.ModelPagesCreated(); ++i) PumpMessagesFor(100);
        {
            // The prescribed connect time is the wait after opening plus the wait for the identify
            // reply. The ratio column is wall time over prescribed time, so 1.05 means 5% over.
            // The CPU columns stay blank for CONNECT.
            const int prescribed = TotalMs(kConnectWaits.afterOpen) + TotalMs(kConnectWaits.forIdentifyReply);
            QElapsedTimer wall;
            wall.start();
            window.ConnectToPort(port);
            const double wallMs = wall.nsecsElapsed() / 1e6;
            std::printf("%-18s %-6s %12d %10.1f %7.3f %8s %7s  %s\n", setup.label, "CONNECT", prescribed, wallMs,
                        wallMs / prescribed, "", "", window.StatusLine().c_str());
        }
        // Past the main window's emptying of ResponseText after a connection.
        PumpMessagesFor(kConnectWaits.replyClearAfterMs + 200);
        // Dereferenced unchecked: every page word in the table is taken to name a model.
        const PagerModel model = *ModelFromWord(setup.page);
        PagerPage* page = window.PageForModel(model);
        // A missing page, or a different connected model after identify, skips this setup's WRITE
        // and READ.
        if (!page || window.session.ConnectedModel() != model) {
            std::printf("%-18s not connected\n", setup.label);
            continue;
        }
        // WRITE first, then READ, both on the same connection.
        for (const bool write : {true, false}) {
            const int prescribed = write ? PrescribedWriteMs(model, setup.viaSelection, false)
                                         : PrescribedReadMs(model, setup.viaSelection, false);
            const double cpuStart = ProcessCpuMs();
            QElapsedTimer wall;
            wall.start();
            write ? page->OnWrite() : page->OnRead();
            const double wallMs = wall.nsecsElapsed() / 1e6;
            const double cpuMs = ProcessCpuMs() - cpuStart;
            // The CPU share is CPU time over wall time, so 100 means one core stayed busy for the
            // whole command.
            std::printf("%-18s %-6s %12d %10.1f %7.3f %8.1f %7.2f  %s\n", setup.label, write ? "WRITE" : "READ",
                        prescribed, wallMs, wallMs / prescribed, cpuMs, 100.0 * cpuMs / wallMs,
                        page->LogLine().toStdString().c_str());
        }
        // The port is closed and the simulator stopped before the next setup, which opens its own.
        window.session.Channel().close();
        sim.terminate();
        sim.waitForFinished(5000);
    }
    return 0;
}
