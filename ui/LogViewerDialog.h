#pragma once
#include <QDate>
#include <QDialog>
#include <string>

#include "session/ActivityLog.h"

class LogLinesModel;

// The log viewer (138): one day's activity log as a numbered list. The list is loaded as the
// dialog opens, on today's date, but the list and the date picker show only after the password.
// A day is read off the user-interface thread: the dialog answers, and can be closed, meanwhile.
class LogViewerDialog : public QDialog {
    Q_OBJECT
public:
    // Shows the days of `log` (its folder and its clock's today).
    LogViewerDialog(ActivityLog log, QWidget* parent);

    const LogLinesModel& Lines() const { return *lines_; }
    // The file the list shows now.
    const std::string& FilePath() const { return filePath_; }

private:
    bool Reveal(const QString& password);
    void ShowDay(QDate day);
    // Starts loading the day's file; the list is filled when it has been read (LogLinesModel).
    void Reload();
    void FitNumberColumn();

    ActivityLog log_;
    LogLinesModel* lines_ = nullptr;
    std::string filePath_;
};
