/*
 * Implements the shared test helpers. A responder records every prompt and answers from fields the
 * test sets. A temporary program folder comes with its LOG subfolder and a fixed clock. Virtual
 * waits let time pass instantly while still running queued events. ValidPage gives a settings page
 * to start from.
 */
#include "support/TestSupport.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "device/PumpMessages.h"
#include "session/ActivityLog.h"
#include "session/FileLayout.h"


QMessageBox::StandardButton RecordingResponder::Message(QWidget*, const QString& text, const QString&,
                                                        QMessageBox::StandardButtons) {
    messages << text;
    // The hook runs after recording but cannot change the returned answer.
    if (onMessage) onMessage(text);
    return answer;
}

QString RecordingResponder::SaveFileName(QWidget* parent, const prompts::FileRequest& request) {
    saveRequests << request;
    if (onSaveFile) return onSaveFile(parent, request);
    return saveFileAnswer;
}

QStringList RecordingResponder::OpenFileNames(QWidget*, const prompts::FileRequest& request) {
    openRequests << request;
    return openFilesAnswer;
}

int RecordingResponder::RunModal(QDialog& dialog) {
    modalDialogs << dialog.objectName();
    if (onModal) return onModal(dialog);
    // No dialog runs a real modal loop here: without a hook, a dialog counts as rejected and is
    // never shown.
    return QDialog::Rejected;
}

void PressCloseBox(QWidget& window) {
    QCloseEvent close;
    // Sent synchronously, so the window's close handling has run when this returns.
    QCoreApplication::sendEvent(&window, &close);
}

TempProgramFolder::TempProgramFolder() { QDir().mkpath(dir_.path() + QStringLiteral("/LOG")); }

Surroundings TempProgramFolder::Around(Waits waits) const {
    return Surroundings(PortableLayout(Path()), clock_, std::move(waits));
}

std::string TempProgramFolder::ReadFile(const std::string& relativePath) const {
    QFile file(QString::fromStdString(Path() + "/" + relativePath));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

void TempProgramFolder::WriteFile(const std::string& relativePath, const std::string& bytes) const {
    QFile file(QString::fromStdString(Path() + "/" + relativePath));
    // A file that cannot be opened is left unwritten, and nothing reports a failure.
    if (file.open(QIODevice::WriteOnly)) file.write(bytes.data(), qint64(bytes.size()));
}

std::string TempProgramFolder::TodaysLog() const { return ReadFile("LOG/" + LogFileName(clock_())); }


FixedClock::FixedClock(LocalTime time) : time_(time) {}

// The folder is given this clock's reading, so its TodaysLog and Around use the fixed time.
FixedClock::FixedClock(TempProgramFolder& folder, LocalTime time) : time_(time) { folder.UseClock(Reading()); }

Waits VirtualWaits::Hook() {
    return Waits([this](int milliseconds) {
        // The wait returns without sleeping and elapsedMs holds the virtual time. The hook
        // captures this, so the VirtualWaits must outlive the Waits it returns.
        elapsedMs += milliseconds;
        if (onWait) onWait(milliseconds);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    });
}

PagerSettings ValidPage(const std::string& model) {
    PagerSettings s;
    s.capcodes = {"0089984", "0080040", "0080000", "0089992", "0089999", "0089998", "0708000"};
    s.baseId = "008";
    s.pagerNumber = "5";
    s.increase = "+1";
    s.baudRate = "512 Bps";
    s.frequency = "4575750";
    s.serialNumber = "12345678";
    s.systemMode = model == "TORVEK" ? "HME" : "none";
    s.multiple = "+8";
    s.alert = "Vibe Only";
    s.alertTime = "8 sec";
    s.locationNumber = "0123456789";
    return s;
}
