#pragma once
#include <QString>
#include <QWidget>
#include <memory>
#include <string>

class CQUENLARKDlg;

// One pager page: the skeleton every model page shares. (Placeholder: the full page comes next.)
class PagerPage : public QWidget {
    Q_OBJECT
public:
    PagerPage(CQUENLARKDlg& mainWindow, std::string modelWord, QWidget* parent);
    ~PagerPage() override;

    const std::string& ModelWord() const { return modelWord_; }  // empty for the idle page

    void StartPage();
    void SetPageEnabled(bool enable);
    void ShowLogLine(const QString& text);
    QString LogLine() const;

    void OnRead();
    void OnWrite();
    void OnSave();
    void OnLoad();

protected:
    CQUENLARKDlg& mainWindow_;

private:
    std::string modelWord_;
};

std::unique_ptr<PagerPage> CreateModelPage(const std::string& model, CQUENLARKDlg& mainWindow, QWidget* parent);
std::unique_ptr<PagerPage> CreateIdlePage(CQUENLARKDlg& mainWindow, QWidget* parent);
