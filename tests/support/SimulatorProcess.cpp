/*
 * Runs the simulator program as a child process. Start launches it with a record file, reads its
 * first output line as the port path and fails the test when that line does not come. Stop ends it
 * with a terminate and, if needed, a kill. BuiltProgramPath finds the built program.
 */
#include "support/SimulatorProcess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <utility>

namespace {

// Safety nets only: the simulator starts and answers in milliseconds.
constexpr int kStartBoundMs = 10000;
constexpr int kStopBoundMs = 10000;

QString SimulatorPath() { return BuiltProgramPath("quenlark-sim"); }

}  // namespace

QString BuiltProgramPath(const QString& name) {
    QString dir = qEnvironmentVariable("QUENLARK_BIN_DIR");
    if (dir.isEmpty()) dir = QCoreApplication::applicationDirPath();  // the tests are built beside them
    return dir + "/" + name;
}

SimulatorProcess::SimulatorProcess(std::string programFolder, std::string name)
    : folder_(std::move(programFolder)), name_(std::move(name)) {}

SimulatorProcess::~SimulatorProcess() { Stop(); }

bool SimulatorProcess::Start(const QStringList& options) {
    // A run still going is ended first and the old port cleared, so Port never gives a stale path
    // after a failed start.
    Stop();
    port_.clear();
    process_.setProgram(SimulatorPath());
    process_.setArguments(QStringList(options) << "--record" << QString::fromStdString(RecordPath()));
    process_.start();
    if (!process_.waitForStarted(kStartBoundMs)) {
        ADD_FAILURE() << "cannot start " << SimulatorPath().toStdString();
        return false;
    }
    const QDeadlineTimer deadline(kStartBoundMs);
    // Waits in slices until a whole line is readable, the process ends or the shared deadline runs
    // out.
    while (!process_.canReadLine() && process_.state() == QProcess::Running && !deadline.hasExpired())
        process_.waitForReadyRead(int(deadline.remainingTime()));
    if (!process_.canReadLine()) {
        ADD_FAILURE() << "no port line from " << SimulatorPath().toStdString() << ": " << Errors();
        return false;
    }
    port_ = process_.readLine().trimmed().toStdString();
    return true;
}

bool SimulatorProcess::StartRegistered(const QStringList& options, const std::string& link) {
    QStringList all = options;
    all << "--register" << QString::fromStdString(PortsFile());
    if (!link.empty()) all << "--link" << QString::fromStdString(link);
    return Start(all);
}

int SimulatorProcess::Stop() {
    // When not running, returns the last run's exit code again, so the destructor's call after an
    // explicit Stop changes nothing.
    if (process_.state() == QProcess::NotRunning) return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    process_.terminate();
    if (!process_.waitForFinished(kStopBoundMs)) {
        // Still running after the bound, so it is killed, reaped and reported as -1.
        process_.kill();
        process_.waitForFinished(kStopBoundMs);
        return -1;
    }
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

std::string SimulatorProcess::Record() const {
    QFile file(QString::fromStdString(RecordPath()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

std::string SimulatorProcess::Errors() { return process_.readAllStandardError().toStdString(); }
