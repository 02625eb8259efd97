#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "ui/DialogLayout.h"
#include "ui/Prompts.h"
#include "ui/QuenlarkApp.h"
#include "device/InstanceLock.h"
#include "session/ActivityLog.h"
#include "session/DeviceAccess.h"
#include "session/FileLayout.h"
#include "session/SettingsStore.h"
#include "device/RootOnlyProgram.h"
#include "ui/pages/PagerPage.h"
#include "support/MainWindowFixture.h"
#include "support/SessionStateForTests.h"

namespace {

using MainWindowStart = MainWindowFixture;

// The window's part of the stored settings: the title follows the file's version word, and a
// per-user copy that cannot be stored is told to the user when a connection counts up.
TEST_F(MainWindowStart, StoredSettingsGiveTheTitleAndAFailedCopyIsReported) {
    struct Case {
        const char* name;
        const char* ini;  // nullptr: no file
        bool storeBlocked;
        const char* title;
        QStringList messages;
    };
    const Case cases[] = {
        {"no file", nullptr, false, "::: QUENLARK :::", {}},
        {"a file with its version word", "HDR\nver7\n3\n", false, "::: QUENLARK ver 7 :::", {}},
        {"a store that cannot be written", "HDR\nver8\n3\n", true, "::: QUENLARK ver 8 :::", {QStringLiteral("등록 실패.. 뭡니까?")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.ini) folder.WriteFile("Quenlark.ini", c.ini);
        if (c.storeBlocked) {
            QDir(QString::fromStdString(folder.Path() + "/config")).removeRecursively();
            folder.WriteFile("config", "a file where the store's folder should be");
        }
        responder.messages.clear();
        MainWindow shown;
        shown.session.SetSurroundings(around);
        shown.promptResponder = &responder;
        shown.LoadStoredSettings();
        EXPECT_EQ(shown.windowTitle().toStdString(), c.title);
        shown.RecordConnectionAndReport();
        EXPECT_EQ(responder.messages, c.messages);
    }
}

// A window's responder answers what that window and its pages ask, nothing a widget of no window
// asks (which gets the real box).
TEST_F(MainWindowStart, TheWindowsResponderAnswersOnlyItsOwnPrompts) {
    Start();
    responder.messages.clear();
    QWidget elsewhere;
    prompts::Notice(&elsewhere, QStringLiteral("elsewhere"), {});
    prompts::Notice(window->Idle(), QStringLiteral("on the page"), {});
    EXPECT_EQ(responder.messages, QStringList{"on the page"});
    const QList<QMessageBox*> real = elsewhere.findChildren<QMessageBox*>();
    ASSERT_EQ(real.size(), 1);
    EXPECT_EQ(real.front()->text(), "elsewhere");
    real.front()->close();
}

TEST_F(MainWindowStart, LogsProgramStartThenTheStartUpDisconnect) {
    Start();
    const std::string log = folder.TodaysLog();
    EXPECT_EQ(log.rfind("\r\n[PO]-[09:30:00]-[program Start]\r\n[DB]-[09:30:00]-[disconnect button press]\r\n", 0), 0u)
        << log;
    EXPECT_EQ(window->windowTitle(), "::: QUENLARK :::");
    // No settings file: the driver check fails and the user is told so.
    EXPECT_EQ(responder.messages, QStringList{"You need a driver update."});
    EXPECT_TRUE(window->Control(ids::main::kConnection)->isEnabled());
    EXPECT_FALSE(window->Control(ids::main::kDisconnect)->isEnabled());
    EXPECT_FALSE(window->Control(ids::main::kReconnect)->isEnabled());
    EXPECT_EQ(window->ShownPage(), window->Idle());
    EXPECT_FALSE(window->session.EchoReceived());
    EXPECT_EQ(window->session.Access(), AccessLevel::Master);
}

TEST_F(MainWindowStart, PagesSitBelowTheStatusLine) {
    Start();
    const QWidget* status = window->Control(ids::main::kStatusLine);
    for (const char* model : {"MIRALDOS", "TORVEK", "PELLWIN", "ZUNOVEX"}) {
        const PagerPage* page = window->PageForModel(ModelFromWord(model));
        ASSERT_NE(page, nullptr) << model;
        EXPECT_EQ(page->y(), status->geometry().bottom() + 1) << model;
        EXPECT_EQ(page->x(), 0) << model;
        EXPECT_FALSE(page->isVisible()) << model;
    }
    const QWidget* exit = ControlById(window->Idle(), ids::page::kExit);
    ASSERT_NE(exit, nullptr);
    EXPECT_LE(exit->mapTo(window.get(), QPoint(0, exit->height())).y(), window->height());
}

TEST_F(MainWindowStart, EnterAndEscapeNeverCloseTheWindow) {
    Start();
    QWidget* pagerEdit = ControlById(window->Idle(), ids::page::kLog);
    for (QWidget* target : {static_cast<QWidget*>(window.get()), window->Control(ids::main::kConnection), pagerEdit}) {
        ASSERT_NE(target, nullptr);
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(target, key);
    }
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->result(), 0);
}

TEST_F(MainWindowStart, FunctionKeysDoNothingBeforeAModelIsKnown) {
    Start();
    const std::string before = folder.TodaysLog();
    for (Qt::Key key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F9}) QTest::keyClick(window.get(), key);
    QTest::keyClick(window.get(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(folder.TodaysLog(), before);
    EXPECT_EQ(window->ShownPage(), window->Idle());
    // None of those presses left the keys dead: once a model is known, F1 runs its READ.
    TestState(window->session).connectedModel = PagerModel::Torvek;
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_EQ(window->PageForModel(PagerModel::Torvek)->LogLine(), "Please confirm 'Zig'");
}

TEST_F(MainWindowStart, ExitOfThePageEndsTheProgram) {
    Start();
    auto* exit = ControlById<QPushButton>(window->Idle(), ids::page::kExit);
    ASSERT_NE(exit, nullptr);
    exit->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), int(QDialog::Rejected));
}

struct SpotCase {
    const char* name;
    std::vector<int> clicks;  // spot ids, one click each, within 1.5 s
    QStringList opened;
};

TEST_F(MainWindowStart, FiveQuickClicksOpenTheDialogOfTheSpotThatGotTheFifth) {
    Start();
    const SpotCase cases[] = {
        {"five on the option spot", {ids::main::kOptionSpot, ids::main::kOptionSpot, ids::main::kOptionSpot, ids::main::kOptionSpot, ids::main::kOptionSpot}, {IdName(ids::kOptionDialog)}},
        {"four option, one log", {ids::main::kOptionSpot, ids::main::kOptionSpot, ids::main::kOptionSpot, ids::main::kOptionSpot, ids::main::kLogSpot}, {IdName(ids::kLogViewer)}},
        {"four log, one option", {ids::main::kLogSpot, ids::main::kLogSpot, ids::main::kLogSpot, ids::main::kLogSpot, ids::main::kOptionSpot}, {IdName(ids::kOptionDialog)}},
        {"four clicks", {ids::main::kOptionSpot, ids::main::kOptionSpot, ids::main::kOptionSpot, ids::main::kOptionSpot}, {}},
    };
    for (const SpotCase& c : cases) {
        responder.modalDialogs.clear();
        window->clickCounter = 0;
        for (int spot : c.clicks) QTest::mouseClick(window->Control(spot), Qt::LeftButton);
        EXPECT_EQ(responder.modalDialogs, c.opened) << c.name;
    }
}

TEST_F(MainWindowStart, ClicksSpreadOverMoreThanTheCounterTimeOpenNothing) {
    Start();
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 3; ++i) QTest::mouseClick(window->Control(ids::main::kOptionSpot), Qt::LeftButton);
        // The counter is reset 1.5 s after the first click of a round.
        ASSERT_TRUE(QTest::qWaitFor([this] { return window->clickCounter == 0; }, 10000));
    }
    EXPECT_TRUE(responder.modalDialogs.isEmpty());
}

// Notes whether a double click was delivered to a widget; it looks before the main window's
// program-wide filter, which takes the spots' clicks.
class DoubleClickSeen : public QObject {
public:
    explicit DoubleClickSeen(QWidget* widget) : widget_(widget) { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::MouseButtonDblClick) seen = true;
        return false;
    }
    bool seen = false;

private:
    QObject* widget_;
};

// A left click on `widget` handed to the window system at `timestamp` (ms), as the mouse would:
// Qt itself turns the second press of a quick pair into a double click.
void PlatformClick(QWidget* widget, ulong timestamp) {
    QWindow* window = widget->window()->windowHandle();
    const QPoint centre = widget->rect().center();
    const QPointF local = widget->mapTo(widget->window(), centre);
    const QPointF global = widget->mapToGlobal(centre);
    qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                        Qt::NoModifier, int(timestamp));
    qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                        Qt::NoModifier, int(timestamp + 40));
}

struct QuickClicks {
    int spot;
    int gapMs;  // from press to press; five presses stay well inside the 1.5 s of the counter
    QString opened;
};

TEST_F(MainWindowStart, FiveQuickClicksAsTheMouseGivesThemOpenTheSpotsDialog) {
    Start();
    const QuickClicks cases[] = {{ids::main::kOptionSpot, 150, IdName(ids::kOptionDialog)}, {ids::main::kOptionSpot, 330, IdName(ids::kOptionDialog)}, {ids::main::kLogSpot, 150, IdName(ids::kLogViewer)}, {ids::main::kLogSpot, 330, IdName(ids::kLogViewer)}};
    ulong timestamp = 1000000;
    for (const QuickClicks& c : cases) {
        responder.modalDialogs.clear();
        window->clickCounter = 0;
        timestamp += 10000;  // no double click with the previous case
        DoubleClickSeen doubleClick(window->Control(c.spot));
        for (int click = 0; click < 5; ++click) PlatformClick(window->Control(c.spot), timestamp + ulong(click * c.gapMs));
        ASSERT_TRUE(doubleClick.seen) << c.spot << " every " << c.gapMs << " ms";
        EXPECT_EQ(responder.modalDialogs, QStringList{c.opened}) << c.spot << " every " << c.gapMs << " ms";
    }
}

// The program started with its lock in a folder of its own; its main window is closed as soon
// as it shows.
class SingleInstance : public ::testing::Test {
protected:
    QString LockPath() const { return lockFolder.path() + "/Quenlark.lock"; }

    int Run(const QString& folder) {
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* main = qobject_cast<MainWindow*>(widget); main && main->isVisible()) {
                    windowShown = true;
                    main->CloseMainWindow();
                }
        });
        closer.start(50);
        return QuenlarkApp(folder, &responder, programFolder.Around(waits.Hook())).Run();
    }

    TempProgramFolder programFolder;
    RecordingResponder responder;
    VirtualWaits waits;
    QTemporaryDir lockFolder;
    bool windowShown = false;
};

const QString kAlreadyRunning = "Already running. - QUENLARK.exe";

// A lock file as a start killed before it wrote anything left it: created, locked, SIGKILL.
void LeaveLockOfAKilledProcess(const QByteArray& path) {
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(path.constData(), O_RDWR | O_CREAT, 0600);
        if (fd >= 0 && flock(fd, LOCK_EX) == 0) kill(getpid(), SIGKILL);
        _exit(1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

struct LeftLock {
    const char* name;
    std::function<void(const QString& path)> leave;
};

TEST_F(SingleInstance, WhatADeadInstanceLeftInItsLockFileNeverHoldsTheProgramBack) {
    const auto write = [](const QByteArray& bytes) {
        return [bytes](const QString& path) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
    };
    const LeftLock cases[] = {
        {"empty file", write("")},
        {"garbage", write(QByteArray("\xff\x00\x17garbage\n", 11))},
        {"owner information of a process that is gone", write("2147483646\nquenlark\n" + QSysInfo::machineHostName().toUtf8() + "\n")},
        {"killed while holding the lock", [](const QString& path) { LeaveLockOfAKilledProcess(QFile::encodeName(path)); }},
    };
    for (const LeftLock& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(LockPath());
        c.leave(LockPath());
        ASSERT_TRUE(QFile::exists(LockPath()));
        responder.messages.clear();
        windowShown = false;
        EXPECT_EQ(Run(lockFolder.path()), 0);
        EXPECT_TRUE(windowShown);
        EXPECT_FALSE(responder.messages.contains(kAlreadyRunning)) << responder.messages.join(" | ").toStdString();
    }
}

// Holds the lock as a running instance would, and lets it go at the end of the scope.
class LiveHolder {
public:
    virtual ~LiveHolder() = default;
};

// Another open of the lock file in this process: flock locks belong to the open file.
class SecondOpen : public LiveHolder {
public:
    explicit SecondOpen(const QByteArray& path) : fd_(open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    ~SecondOpen() override { close(fd_); }

private:
    int fd_;
};

// A second process that holds the lock until this one closes the pipe it waits on.
class SecondProcess : public LiveHolder {
public:
    explicit SecondProcess(const QByteArray& path) {
        int ready[2];
        int hold[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(hold), 0);
        child_ = fork();
        if (child_ == 0) {
            close(hold[1]);
            const int fd = open(path.constData(), O_RDWR | O_CREAT, 0600);
            char byte = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
            if (write(ready[1], &byte, 1) == 1) (void)!read(hold[0], &byte, 1);
            _exit(0);
        }
        close(ready[1]);
        close(hold[0]);
        hold_ = hold[1];
        char byte = 0;
        EXPECT_EQ(read(ready[0], &byte, 1), 1);
        EXPECT_EQ(byte, 'y');
        close(ready[0]);
    }
    ~SecondProcess() override {
        close(hold_);
        if (child_ > 0) waitpid(child_, nullptr, 0);
    }

private:
    pid_t child_ = -1;
    int hold_ = -1;
};

struct LiveInstance {
    const char* name;
    std::function<std::unique_ptr<LiveHolder>(const QByteArray& path)> hold;
};

TEST_F(SingleInstance, ALiveInstanceMakesASecondStartSayAlreadyRunningAndLeaveTheLogAlone) {
    const LiveInstance cases[] = {
        {"second open in this process", [](const QByteArray& path) { return std::make_unique<SecondOpen>(path); }},
        {"second process", [](const QByteArray& path) { return std::make_unique<SecondProcess>(path); }},
    };
    for (const LiveInstance& c : cases) {
        SCOPED_TRACE(c.name);
        responder.messages.clear();
        windowShown = false;
        {
            const auto holder = c.hold(QFile::encodeName(LockPath()));
            EXPECT_EQ(Run(lockFolder.path()), 0);
        }
        EXPECT_EQ(responder.messages, QStringList{kAlreadyRunning});
        EXPECT_FALSE(windowShown);
        EXPECT_EQ(programFolder.TodaysLog(), "");
    }
    // Once the other instance has gone, the program starts.
    EXPECT_EQ(Run(lockFolder.path()), 0);
    EXPECT_TRUE(windowShown);
}

struct UnusableLock {
    const char* name;
    QString folder;  // below the test's lock folder
    std::function<void(const QString& lockFolder)> prepare;
    QString reason;
};

TEST_F(SingleInstance, ALockThatCannotBeTakenSaysWhereAndWhyAndStartsNothing) {
    const auto makeFile = [](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    // Each one fails for root as well.
    const UnusableLock cases[] = {
        {"folder below a regular file", "/plain/run", [&](const QString& base) { makeFile(base + "/plain"); },
         "Not a directory"},
        {"lock file is a folder", "/folder", [](const QString& base) { QDir().mkpath(base + "/folder/Quenlark.lock"); },
         "Is a directory"},
        {"lock file is a symbolic link", "/link",
         [&](const QString& base) {
             QDir().mkpath(base + "/link");
             makeFile(base + "/target");
             ASSERT_TRUE(QFile::link(base + "/target", base + "/link/Quenlark.lock"));
         },
         "Too many levels of symbolic links"},
    };
    for (const UnusableLock& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(lockFolder.path());
        const QString lockFolderPath = lockFolder.path() + c.folder;
        responder.messages.clear();
        windowShown = false;
        EXPECT_NE(Run(lockFolderPath), 0);
        EXPECT_FALSE(windowShown);
        ASSERT_EQ(responder.messages.size(), 1);
        EXPECT_FALSE(responder.messages[0].contains(kAlreadyRunning));
        EXPECT_TRUE(responder.messages[0].contains(lockFolderPath + "/Quenlark.lock")) << responder.messages[0].toStdString();
        EXPECT_TRUE(responder.messages[0].contains(c.reason)) << responder.messages[0].toStdString();
        EXPECT_EQ(programFolder.TodaysLog(), "");
    }
}

// Without a usable runtime folder (XDG_RUNTIME_DIR unset, and the folder Qt then uses,
// <temp>/runtime-<user name>, made first by another user) the lock went to <temp>/Quenlark.lock,
// where any other user could hold it first. It goes to a folder named by the user's id instead.
TEST_F(SingleInstance, WithoutARuntimeFolderTheLockIsInAFolderOfTheUsersOwn) {
    const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray previousTemp = qgetenv("TMPDIR");
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    const QString othersRuntime = lockFolder.path() + "/runtime-" + QString::fromLocal8Bit(user->pw_name);
    ASSERT_TRUE(QDir().mkpath(othersRuntime));
    ASSERT_EQ(chown(QFile::encodeName(othersRuntime).constData(), 12345, 12345), 0);
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(lockFolder.path()));
    const QString folder = QuenlarkApp::DefaultLockFolder();
    if (previousRuntime.isNull()) qunsetenv("XDG_RUNTIME_DIR");
    else qputenv("XDG_RUNTIME_DIR", previousRuntime);
    if (previousTemp.isNull()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", previousTemp);
    EXPECT_EQ(folder, lockFolder.path() + "/quenlark-" + QString::number(getuid()));
    EXPECT_EQ(LockFolderFor("/run/user/1000", "/tmp"), "/run/user/1000");
}

struct LockFolderCase {
    const char* name;
    std::function<void(const QString& folder)> prepare;
    const char* refusal;  // the reason, %1 the folder; nullptr: the program starts
};

TEST_F(SingleInstance, ALockFolderThatIsNotTheUsersOwnIsRefused) {
    const auto mode = [](const QString& path) {
        struct stat info {};
        EXPECT_EQ(lstat(QFile::encodeName(path).constData(), &info), 0);
        return info.st_mode & 07777;
    };
    const LockFolderCase cases[] = {
        {"missing: made for the user alone", [](const QString&) {}, nullptr},
        {"the user's own", [](const QString& f) { ASSERT_TRUE(QDir().mkdir(f)); }, nullptr},
        {"another user's",
         [](const QString& f) {
             ASSERT_TRUE(QDir().mkdir(f));
             ASSERT_EQ(chown(QFile::encodeName(f).constData(), 12345, 12345), 0);
         },
         "the folder %1 belongs to another user"},
        {"a symbolic link to a folder",
         [](const QString& f) {
             ASSERT_TRUE(QDir().mkdir(f + "-target"));
             ASSERT_TRUE(QFile::link(f + "-target", f));
         },
         "the folder %1 is a symbolic link"},
        {"writable by others",
         [](const QString& f) {
             ASSERT_TRUE(QDir().mkdir(f));
             ASSERT_EQ(chmod(QFile::encodeName(f).constData(), 01777), 0);
         },
         "others may write in the folder %1"},
    };
    int index = 0;
    for (const LockFolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folderPath = lockFolder.path() + "/quenlark-" + QString::number(++index);
        c.prepare(folderPath);
        responder.messages.clear();
        windowShown = false;
        const int exitCode = Run(folderPath);
        if (!c.refusal) {
            EXPECT_EQ(exitCode, 0);
            EXPECT_TRUE(windowShown);
            if (index == 1) EXPECT_EQ(mode(folderPath), 0700u);
            continue;
        }
        EXPECT_EQ(exitCode, 1);
        EXPECT_FALSE(windowShown);
        EXPECT_EQ(responder.messages, QStringList{"Cannot lock " + folderPath + "/Quenlark.lock: " + QString(c.refusal).arg(folderPath)});
        EXPECT_FALSE(QFile::exists(folderPath + "/Quenlark.lock"));
    }
}

int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST_F(MainWindowStart, FunctionKeysRunTheCommandsOfTheConnectedModelsPage) {
    Start();
    folder.WriteFile("miraldos.txt", "MIRALDOS C10089984");
    responder.openFilesAnswer = {QString::fromStdString(folder.Path() + "/miraldos.txt")};
    TestState(window->session).connectedModel = PagerModel::Torvek;
    window->ShowPageOf(PagerModel::Miraldos);  // the keys follow the connection, not the page on show
    PagerPage* torvek = window->PageForModel(PagerModel::Torvek);
    PagerPage* miraldos = window->PageForModel(PagerModel::Miraldos);

    QTest::keyClick(window.get(), Qt::Key_F4);
    EXPECT_EQ(torvek->LogLine(), "This is not a TORVEK");
    QTest::keyClick(window.get(), Qt::Key_F1);  // the link is closed: nothing is asked
    EXPECT_EQ(torvek->LogLine(), "Please confirm 'Zig'");
    QTest::keyClick(window.get(), Qt::Key_F2);
    EXPECT_EQ(torvek->LogLine(), "Write failed - Please confirm 'Zig'");
    QTest::keyClick(window.get(), Qt::Key_F3);  // the user cancels the save dialog
    EXPECT_EQ(torvek->LogLine(), "");
    EXPECT_EQ(miraldos->LogLine(), "");
    const std::string log = folder.TodaysLog();
    // One start each; SAVE and LOAD log a second entry only on success.
    for (const char* entry : {"read start", "write satart", "[save button press]", "[load button press]"})
        EXPECT_EQ(Occurrences(log, entry), 1) << entry;
    // The keys still work after a cancelled SAVE.
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_EQ(torvek->LogLine(), "Please confirm 'Zig'");
    EXPECT_EQ(Occurrences(folder.TodaysLog(), "read start"), 2);
}

TEST_F(MainWindowStart, FunctionKeysAreIgnoredWhileACommandRuns) {
    Start();
    TestState(window->session).connectedModel = PagerModel::Torvek;
    TestState(window->session).linkOpen = true;  // no port behind it: the READ waits its full length for nothing
    window->ShowPageOf(PagerModel::Torvek);
    int pressed = 0;
    waits.onWait = [&](int) {
        if (pressed++ == 3) {
            for (Qt::Key key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4}) QTest::keyClick(window.get(), key);
            QTest::mouseClick(ControlById<QPushButton>(window->PageForModel(PagerModel::Torvek), ids::page::kWrite), Qt::LeftButton);
        }
    };
    QTest::keyClick(window.get(), Qt::Key_F1);
    waits.onWait = nullptr;
    const std::string log = folder.TodaysLog();
    EXPECT_EQ(Occurrences(log, "read start"), 1);
    EXPECT_EQ(Occurrences(log, "write satart"), 0);
    EXPECT_EQ(Occurrences(log, "[save button press]") + Occurrences(log, "[load button press]"), 0);
    EXPECT_EQ(window->PageForModel(PagerModel::Torvek)->LogLine(), "Please confirm 'Zig'");
    EXPECT_EQ(window->session.Busy().Task(), BusyTask::Idle);
    // Once the READ has ended the keys work again.
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_EQ(Occurrences(folder.TodaysLog(), "read start"), 2);
}

}  // namespace

namespace {

TEST_F(MainWindowStart, ReceivedTextKeepsItsNewestBytesWhenADeviceFloods) {
    Start();
    std::string sent;
    for (char run = 'a'; run <= 't'; ++run) {
        const std::string bytes(3000, run);
        ASSERT_TRUE(window->session.Channel().queue().PushAll(bytes.data(), bytes.size()));
        sent += bytes;
        window->OnReceiveNotification();
    }
    EXPECT_EQ(window->session.ReplyText(), sent.substr(sent.size() - kResponseTextLimit));
}

// With the diagnostic echo on, a device that keeps sending while an echo box is shown must not
// stack a box per run: each box's loop would dispatch the next notification inside the last.
TEST_F(MainWindowStart, TheEchoShowsOneBoxAtATimeWhenADeviceKeepsSending) {
    Start();
    window->session.SetEchoReceived(true);
    responder.messages.clear();
    int shown = 0, deepest = 0, runsLeft = 50;
    responder.onMessage = [&](const QString&) {
        ++shown;
        deepest = std::max(deepest, shown);
        // More bytes arrive while the box is up, and their notification is dispatched in its loop.
        if (runsLeft-- > 0) {
            ASSERT_TRUE(window->session.Channel().queue().PushAll("x", 1));
            window->OnReceiveNotification();
        }
        --shown;
    };
    ASSERT_TRUE(window->session.Channel().queue().PushAll("first", 5));
    window->OnReceiveNotification();
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(responder.messages.first(), "first");
    EXPECT_EQ(window->session.ReplyText(), "first" + std::string(50 - std::max(runsLeft, 0), 'x'));
    responder.onMessage = nullptr;
}

TEST_F(MainWindowStart, TheClearTimerAfterAConnectionSparesTheReplyOfARunningCommand) {
    Start();
    TestState(window->session).replyText = "stray";
    window->StartTimer(0, 10);
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->session.ReplyText().empty(); }, 5000));

    // F2 pressed right after the connection: WRITE has sent its query and waits for the answer.
    const BusyState::Hold write = window->session.Busy().Start(BusyTask::Command);
    TestState(window->session).replyText = "\x01YES\x03\x04";
    window->StartTimer(0, 10);
    QTest::qWait(200);  // the timer is due long before this ends
    EXPECT_EQ(window->session.ReplyText(), "\x01YES\x03\x04");
}

// The banner is stretched over the window's top, and the Connection and Disconnect buttons (or
// Reconnect in Disconnect's place) and the hidden spots sit on its right part: its ring and
// lettering must lie clear of them, or the buttons hide letters of the program's name.
TEST_F(MainWindowStart, TheBannersLetteringLiesClearOfTheButtonsAndHiddenSpots) {
    Start();
    const QImage picture = QImage(QStringLiteral(":/banner.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    // The ground is dark blue, the cut-out magenta and their blend; the ring and the letters are
    // white, yellow and light blue, the only colours with much green.
    QRect lettering;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGreen(picture.pixel(x, y)) > 100) lettering |= QRect(x, y, 1, 1);
    ASSERT_FALSE(lettering.isEmpty());
    const QRect banner = window->BannerRect();
    const double sx = double(banner.width()) / picture.width();
    const double sy = double(banner.height()) / picture.height();
    const QRectF drawn(banner.x() + lettering.x() * sx, banner.y() + lettering.y() * sy, lettering.width() * sx,
                       lettering.height() * sy);
    for (int id : {ids::main::kConnection, ids::main::kDisconnect, ids::main::kReconnect, ids::main::kOptionSpot,
                   ids::main::kLogSpot}) {
        const QRect control = window->Control(id)->geometry();
        EXPECT_FALSE(drawn.intersects(control)) << "control " << id << " at " << control.x() << "," << control.y() << " "
                                                 << control.width() << "x" << control.height() << " covers the lettering drawn at "
                                                 << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height();
    }
}

// The program's message boxes carry its name, as the user knows it, for a title.
TEST(MessageBoxes, CarryTheProgramsTitle) {
    struct Case {
        const char* what;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"a question waited for", [] { prompts::Message(nullptr, QStringLiteral("text")); }},
        {"a notice", [] { prompts::Notice(nullptr, QStringLiteral("text"), nullptr); }},
        {"advice beside the window", [] { prompts::Inform(nullptr, QStringLiteral("text")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList titles;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&titles] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (!box || !box->isVisible()) continue;
                titles << box->windowTitle();
                box->done(QMessageBox::Ok);
            }
        });
        look.start(10);
        c.show();
        ASSERT_TRUE(QTest::qWaitFor([&titles] { return !titles.isEmpty(); }, 5000));
        EXPECT_EQ(titles, QStringList{"QUENLARK"});
    }
}

// The driver step on Linux: after "You need a driver update." and OK, the udev rules are installed
// through pkexec unless this user already reaches every attached programmer; pkexec runs only the
// installed copy's installer, and only when root alone can change it.
class DriverStep : public MainWindowFixture {
protected:
    enum class Copy { Portable, Installed, InstalledWritableByOthers, InstalledWithoutInstaller };

    DriverStep() {
        deviceAccess.run = [this](const std::string& program, const std::vector<std::string>& arguments,
                                         std::function<void(const ProcessEnd&)> ended) {
            std::string line = program;
            for (const std::string& argument : arguments) line += " " + argument;
            started.push_back(line);
            pending = std::move(ended);
        };
        // The test's folder stands for /: the folders above it are the machine's temporary ones.
        deviceAccess.rootOnlyProgram = [this](const std::string& path) { return RootOnlyProgram(path, folder.Path()); };
    }

    // The program as a portable copy in the test's folder, or installed under <folder>/usr.
    void Place(Copy copy) {
        if (copy == Copy::Portable) {
            around = Surroundings(PortableLayout(folder.Path()), clock.Reading(), waits.Hook());
            return;
        }
        around = Surroundings(ChooseFileLayout({folder.Path() + "/usr/bin", false, folder.Path() + "/home",
                                                folder.Path() + "/config", folder.Path() + "/state"}),
                              clock.Reading(), waits.Hook());
        QDir().mkpath(QString::fromStdString(folder.Path() + "/usr/libexec/quenlark"));
        QFile::remove(QString::fromStdString(Installer()));
        if (copy == Copy::InstalledWithoutInstaller) return;
        folder.WriteFile("usr/libexec/quenlark/quenlark-install-udev-rules", "#!/bin/sh\n");
        ::chmod(Installer().c_str(), copy == Copy::InstalledWritableByOthers ? 0757 : 0755);
    }
    std::string Installer() const { return around.Layout().ruleInstaller; }
    std::string RulesBesideInstaller() const {
        return Installer().substr(0, Installer().find_last_of('/')) + "/60-quenlark.rules";
    }
    QList<QMessageBox*> Boxes() const { return window->findChildren<QMessageBox*>(); }

    std::vector<std::string> started;
    std::function<void(const ProcessEnd&)> pending;
};

TEST_F(DriverStep, InstallsTheRulesOnlyWhereTheUserCannotReachTheProgrammer) {
    enum class Expect { Nothing, Pkexec, ByHand };
    struct Case {
        const char* what;
        Copy copy;
        bool rulesInstalled;
        std::vector<std::string> nodes;  // attached programmers; "-" at the start: not openable
        QMessageBox::StandardButton answer;  // to "You need a driver update."
        Expect expect;
    };
    const Case cases[] = {
        {"rules in place, every programmer opens", Copy::Installed, true, {"/dev/ttyACM0", "/dev/hidraw1"}, QMessageBox::Ok, Expect::Nothing},
        {"rules in place, nothing attached", Copy::Installed, true, {}, QMessageBox::Ok, Expect::Nothing},
        {"rules in place, one programmer refused", Copy::Installed, true, {"/dev/ttyACM0", "-/dev/hidraw1"}, QMessageBox::Ok, Expect::Pkexec},
        {"no rules, installed", Copy::Installed, false, {}, QMessageBox::Ok, Expect::Pkexec},
        {"no rules, a portable copy", Copy::Portable, false, {}, QMessageBox::Ok, Expect::ByHand},
        {"rules in place, a portable copy, one programmer refused", Copy::Portable, true, {"-/dev/ttyACM0"}, QMessageBox::Ok, Expect::ByHand},
        {"no rules, the installed installer writable by others", Copy::InstalledWritableByOthers, false, {}, QMessageBox::Ok, Expect::ByHand},
        {"no rules, no installed installer", Copy::InstalledWithoutInstaller, false, {}, QMessageBox::Ok, Expect::ByHand},
        {"the user declines", Copy::Installed, false, {}, QMessageBox::Cancel, Expect::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file of root's that no one else may write is made as root only.
        if (c.expect == Expect::Pkexec && ::geteuid() != 0) continue;
        started.clear();
        responder.messages.clear();
        responder.answer = c.answer;
        Place(c.copy);
        deviceAccess.rulesInstalled = [&c] { return c.rulesInstalled; };
        deviceAccess.programmerNodes = [&c] {
            std::vector<std::string> nodes;
            for (const std::string& node : c.nodes) nodes.push_back(node.starts_with("-") ? node.substr(1) : node);
            return nodes;
        };
        deviceAccess.canOpen = [&c](const std::string& node) {
            return std::find(c.nodes.begin(), c.nodes.end(), "-" + node) == c.nodes.end();
        };
        Start();
        EXPECT_EQ(responder.messages, QStringList{"You need a driver update."});
        EXPECT_EQ(started, c.expect == Expect::Pkexec ? std::vector<std::string>{"pkexec " + Installer()} : std::vector<std::string>{});
        // The advice stays up beside the window without holding it: Connection still answers.
        const QList<QMessageBox*> advice = Boxes();
        ASSERT_EQ(advice.size(), c.expect == Expect::ByHand ? 1 : 0);
        if (c.expect == Expect::ByHand) {
            const std::string text = advice[0]->text().toStdString();
            EXPECT_TRUE(advice[0]->isVisible());
            EXPECT_EQ(advice[0]->windowTitle(), "QUENLARK");
            // The rules are copied by the administrator's hand, and nothing beside them is run as root.
            EXPECT_NE(text.find("sudo install -m 0644 " + RulesBesideInstaller() + " /etc/udev/rules.d/60-quenlark.rules"),
                      std::string::npos) << text;
            EXPECT_EQ(text.find("sudo " + Installer()), std::string::npos) << text;
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            EXPECT_TRUE(window->Control(ids::main::kConnection)->isEnabled());
        }
        window.reset();
    }
}

// pkexec is waited for beside the window; how it ended is told once, with what to do by hand
// when the rules did not get installed.
TEST_F(DriverStep, HowTheInstallerEndedIsToldOnceWithoutHoldingTheWindow) {
    if (::geteuid() != 0) GTEST_SKIP() << "a file of root's that no one else may write is made as root only";
    struct Case {
        const char* what;
        ProcessEnd end;
        std::vector<std::string> says;  // empty: no box
    };
    const std::string byHand = "sudo " + (folder.Path() + "/usr/libexec/quenlark/quenlark-install-udev-rules");
    const Case cases[] = {
        {"installed", {true, false, 0, "The programmer's device rules are in place; unplug ...\n"}, {}},
        {"pkexec could not start", {false, false, -1, ""}, {"could not be installed from here", byHand}},
        {"the password dialog dismissed", {true, false, 126, ""}, {"The password dialog was closed", byHand}},
        {"not authorised",
         {true, false, 127, "Error executing command as another user: Not authorized\n"},
         {"permission was not given", "(Error executing command as another user: Not authorized)", byHand}},
        {"the installer refused the rules",
         {true, false, 1, "quenlark-install-udev-rules: /x/60-quenlark.rules is a symbolic link; nothing was installed.\n"},
         {"could not be installed:\nquenlark-install-udev-rules: /x/60-quenlark.rules is a symbolic link", byHand}},
        {"the installer failed without a word", {true, false, 3, ""}, {"ended with status 3", byHand}},
        {"the installer was killed", {true, true, 0, ""}, {"the installer was stopped", byHand}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        started.clear();
        pending = nullptr;
        Place(Copy::Installed);
        deviceAccess.rulesInstalled = [] { return false; };
        Start();
        ASSERT_EQ(started.size(), 1u);
        ASSERT_TRUE(pending);
        // Running: the window answers and nothing is said yet.
        EXPECT_TRUE(Boxes().isEmpty());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(window->Control(ids::main::kConnection)->isEnabled());
        pending(c.end);
        const QList<QMessageBox*> boxes = Boxes();
        ASSERT_EQ(boxes.size(), c.says.empty() ? 0 : 1);
        if (!c.says.empty()) {
            EXPECT_EQ(boxes[0]->windowTitle(), "QUENLARK");
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            for (const std::string& part : c.says)
                EXPECT_NE(boxes[0]->text().toStdString().find(part), std::string::npos) << part << "\nin: " << boxes[0]->text().toStdString();
        }
        window.reset();
    }
    // An installer that ends after the window has gone tells no one.
    Start();
    ASSERT_TRUE(pending);
    window.reset();
    pending({true, false, 126, ""});
}

TEST_F(DriverStep, APassingDriverCheckOpensThePortCheckAndInstallsNothing) {
    WriteSettings("HDR\nver7\n3\n", "ver7");
    deviceAccess.rulesInstalled = [] { return false; };
    Start();
    EXPECT_EQ(responder.messages, QStringList{});
    EXPECT_EQ(started, std::vector<std::string>{});
    window->StartDriverInstallation();  // the installation makes the same check first
    EXPECT_EQ(started, std::vector<std::string>{});
}

// Where the driver ships as an installer (Windows): after "You need a driver update." and OK, the
// installer for the reported system is opened from the program's folder without waiting; a
// system the table does not know is told with "Unable to know" and the status line; an installer
// that is missing or will not start is told beside the window, with its path.
TEST_F(DriverStep, LaunchesTheInstallerForTheReportedSystem) {
    struct Case {
        const char* what;
        std::optional<WindowsVersion> version;
        bool is64Bit;
        LaunchEnd launch;
        QMessageBox::StandardButton answer;  // to "You need a driver update."
        std::string opened;                  // "": nothing opened
        QStringList messages;                // the modal boxes, in order
        std::string status;
        std::vector<std::string> advice;     // parts of the box beside the window; empty: none
    };
    const std::string win8 = "Virtual_comport_driver\\Win8\\";
    const std::string full = "C:\\Quenlark\\" + win8 + "dpinst_amd64.exe";
    const QStringList update{"You need a driver update."};
    const Case cases[] = {
        {"64-bit 6.2", WindowsVersion{6, 2}, true, LaunchEnd::Started, QMessageBox::Ok, win8 + "dpinst_amd64.exe", update, "", {}},
        {"32-bit 6.1", WindowsVersion{6, 1}, false, LaunchEnd::Started, QMessageBox::Ok,
         "Virtual_comport_driver\\Win7\\dpinst_x86.exe", update, "", {}},
        {"6.0 is not in the table", WindowsVersion{6, 0}, true, LaunchEnd::Started, QMessageBox::Ok, "",
         {"You need a driver update.", "Unable to know"}, "Window OS version not available.", {}},
        {"the version query failed", std::nullopt, true, LaunchEnd::Started, QMessageBox::Ok, "", update, "", {}},
        {"the installer is missing", WindowsVersion{6, 2}, true, LaunchEnd::Missing, QMessageBox::Ok, win8 + "dpinst_amd64.exe",
         update, "", {"installer is missing", full, "Virtual_comport_driver folder"}},
        {"the installer will not start", WindowsVersion{6, 2}, true, LaunchEnd::Failed, QMessageBox::Ok,
         win8 + "dpinst_amd64.exe", update, "", {"could not be started", full}},
        {"the administrator's prompt declined", WindowsVersion{6, 2}, true, LaunchEnd::Declined, QMessageBox::Ok,
         win8 + "dpinst_amd64.exe", update, "", {}},
        {"the user declines the update", WindowsVersion{6, 2}, true, LaunchEnd::Started, QMessageBox::Cancel, "", update, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> opened;
        responder.messages.clear();
        responder.answer = c.answer;
        deviceAccess.driverShipsAsInstaller = [] { return true; };
        deviceAccess.windowsVersion = [&c] { return c.version; };
        deviceAccess.windowsIs64Bit = [&c] { return c.is64Bit; };
        deviceAccess.openBesideProgram = [&](const std::string& path, std::string& fullPath) {
            opened.push_back(path);
            fullPath = "C:\\Quenlark\\" + path;
            return c.launch;
        };
        Start();
        EXPECT_EQ(opened, c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened});
        EXPECT_EQ(responder.messages, c.messages);
        EXPECT_EQ(window->StatusLine(), c.status);
        EXPECT_TRUE(started.empty());  // no rules are installed here
        const QList<QMessageBox*> advice = Boxes();
        ASSERT_EQ(advice.size(), c.advice.empty() ? 0 : 1);
        for (const std::string& part : c.advice)
            EXPECT_NE(advice[0]->text().toStdString().find(part), std::string::npos) << part << "\nin: " << advice[0]->text().toStdString();
        // The program goes on without waiting for the installer.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(window->Control(ids::main::kConnection)->isEnabled());
        window.reset();
    }
}

TEST_F(MainWindowStart, AnInstalledLayoutsFolderThatCannotBeMadeIsToldOnceAndTheStartGoesOn) {
    FileLayout layout = ChooseFileLayout({folder.Path() + "/usr/bin", false, folder.Path() + "/home",
                                          folder.Path() + "/config", folder.Path() + "/state"});
    folder.WriteFile("state", "");  // a file where the state folder should be
    around = Surroundings(layout, clock.Reading(), waits.Hook());
    Start();
    ASSERT_EQ(responder.messages.size(), 2) << responder.messages.join(" | ").toStdString();
    EXPECT_TRUE(responder.messages[0].contains(QString::fromStdString(layout.logFolder))) << responder.messages[0].toStdString();
    EXPECT_TRUE(responder.messages[0].contains("activity log is not kept"));
    EXPECT_EQ(responder.messages[1], "You need a driver update.");
    EXPECT_TRUE(window->Control(1003)->isEnabled());
}

}  // namespace
