#pragma once
#include <QDate>
#include <QDialog>
#include <string>

class LogLinesModel;

// The log viewer (138): one day's activity log as a numbered list. The list is loaded as the
// dialog opens, on today's date, but the list and the date picker show only after the password.
class LogViewerDialog : public QDialog {
    Q_OBJECT
public:
    // Control ids of the template.
    static constexpr int kPasswordField = 1032;
    static constexpr int kEnter = 1017;
    static constexpr int kClose = 1;
    static constexpr int kCancel = 2;
    static constexpr int kDatePicker = 1046;
    static constexpr int kReload = 1000;
    static constexpr int kList = 1011;

    explicit LogViewerDialog(QWidget* parent);

    const LogLinesModel& Lines() const { return *lines_; }
    // The file the list shows now.
    const std::string& FilePath() const { return filePath_; }

private:
    bool Reveal(const QString& password);
    void ShowDay(QDate day);
    void Reload();

    LogLinesModel* lines_ = nullptr;
    std::string filePath_;
};
