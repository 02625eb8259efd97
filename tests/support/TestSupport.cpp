#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "app/ProgramFolder.h"
#include "app/PumpMessages.h"
#include "log/ActivityLog.h"

RecordingResponder::RecordingResponder() { prompts::SetResponder(this); }
RecordingResponder::~RecordingResponder() { prompts::SetResponder(nullptr); }

QMessageBox::StandardButton RecordingResponder::Message(QWidget*, const QString& text, const QString&,
                                                        QMessageBox::StandardButtons) {
    messages << text;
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
    return QDialog::Rejected;
}

TempProgramFolder::TempProgramFolder() : previous_(ExeFolder()) {
    SetExeFolder(Path());
    QDir().mkpath(dir_.path() + QStringLiteral("/LOG"));
}

TempProgramFolder::~TempProgramFolder() { SetExeFolder(previous_); }

std::string TempProgramFolder::ReadFile(const std::string& relativePath) const {
    QFile file(QString::fromStdString(Path() + "/" + relativePath));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

void TempProgramFolder::WriteFile(const std::string& relativePath, const std::string& bytes) const {
    QFile file(QString::fromStdString(Path() + "/" + relativePath));
    if (file.open(QIODevice::WriteOnly)) file.write(bytes.data(), qint64(bytes.size()));
}

std::string TempProgramFolder::TodaysLog() const { return ReadFile("LOG/" + LogFileName(NowLocal())); }

FixedClock::FixedClock(LocalTime time) : time_(time) {
    SetClockForTests([this] { return time_; });
}
FixedClock::~FixedClock() { SetClockForTests({}); }

VirtualWaits::VirtualWaits() {
    SetWaitOverride([this](int milliseconds) {
        elapsedMs += milliseconds;
        if (onWait) onWait(milliseconds);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    });
}
VirtualWaits::~VirtualWaits() { SetWaitOverride({}); }
