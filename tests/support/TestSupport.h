#pragma once
#include <QDialog>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "ui/Prompts.h"
#include "protocol/PagerSettings.h"
#include "session/Surroundings.h"

// Answers every prompt of the window it is given to (MainWindow::promptResponder) for the user
// and keeps what was shown.
class RecordingResponder : public prompts::Responder {
public:

    QMessageBox::StandardButton Message(QWidget* parent, const QString& text, const QString& caption,
                                        QMessageBox::StandardButtons buttons) override;
    QString SaveFileName(QWidget* parent, const prompts::FileRequest& request) override;
    QStringList OpenFileNames(QWidget* parent, const prompts::FileRequest& request) override;
    int RunModal(QDialog& dialog) override;

    QStringList messages;                       // every message box text, in order
    QStringList modalDialogs;                   // objectName of every modal dialog run
    QList<prompts::FileRequest> saveRequests;   // every save-file dialog asked for, in order
    QList<prompts::FileRequest> openRequests;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    // Runs while a message box is shown, as the box's own loop would dispatch what arrives meanwhile.
    std::function<void(const QString& text)> onMessage;
    QString saveFileAnswer;                     // empty: the user cancels
    // Plays the user's part in the save-file dialog instead of saveFileAnswer.
    std::function<QString(QWidget*, const prompts::FileRequest&)> onSaveFile;
    QStringList openFilesAnswer;
    // Plays the user's part in a modal dialog; without it the dialog closes as Cancel at once.
    std::function<int(QDialog&)> onModal;
};

// Closes `window` as the close box of a window manager does: a close event delivered to it.
void PressCloseBox(QWidget& window);

// A portable program folder of its own (with LOG/) for the log, settings and port files of one test:
// a session given Around() works in it.
class TempProgramFolder {
public:
    TempProgramFolder();
    std::string Path() const { return dir_.path().toStdString(); }
    // The folder's layout, with the clock it was given (the system's unless a test gives one) and
    // `waits` (the real ones unless a test gives its own).
    Surroundings Around(Waits waits = {}) const;
    ActivityLog Log() const { return Around().Log(); }
    void UseClock(WallClock clock) { clock_ = std::move(clock); }
    std::string ReadFile(const std::string& relativePath) const;
    void WriteFile(const std::string& relativePath, const std::string& bytes) const;
    // Today's log as the test clock sees it ("" when nothing was logged).
    std::string TodaysLog() const;

private:
    QTemporaryDir dir_;
    WallClock clock_ = SystemLocalTime;
};

// Puts a named pipe at `path` and runs `call` on this thread. True when the call came back by
// itself; false when it was still waiting on the pipe after a generous bound and had to be
// released by opening the pipe's other end (without the pipe check it would hang for good).
// The pipe stays in place afterwards.
bool ReturnsDespitePipeAt(const std::string& path, const std::function<void()>& call);

// A settable wall clock for the activity log; the second form makes it the clock of `folder`.
// It outlives what it is given to.
class FixedClock {
public:
    explicit FixedClock(LocalTime time);
    FixedClock(TempProgramFolder& folder, LocalTime time);
    WallClock Reading() const {
        return [this] { return time_; };
    }
    void Set(LocalTime time) { time_ = time; }
    const LocalTime& Now() const { return time_; }

private:
    LocalTime time_;
};

// Waits that cost nothing, for the session they are given to (Hook()): each wait advances a virtual
// clock, runs `onWait` (which may deliver replies) and dispatches what is pending, without sleeping.
// It outlives what it is given to.
class VirtualWaits {
public:
    Waits Hook();
    long long elapsedMs = 0;
    std::function<void(int milliseconds)> onWait;
};

// A page that passes every check of WRITE and SAVE: MIRALDOS-style capcodes of Base ID "008",
// pager 5, "+8"; TORVEK in Mode "HME", the others in "none".
PagerSettings ValidPage(const std::string& model);
