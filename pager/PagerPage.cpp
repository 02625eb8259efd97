/*
 * Builds one pager page widget: a DialogLayout places the READ, WRITE, SAVE, LOAD and EXIT
 * buttons, the log list (1021) and the progress bar (1035). Only EXIT gets a click handler here;
 * it closes the main window. The log line is written and read back through list 1021. The two
 * factory functions differ only in the model word, which is empty for the idle page.
 */
#include "pager/PagerPage.h"

#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "app/DialogLayout.h"
#include "app/MainWindow.h"

PagerPage::PagerPage(CQUENLARKDlg& mainWindow, std::string modelWord, QWidget* parent)
    : QWidget(parent), mainWindow_(mainWindow), modelWord_(std::move(modelWord)) {
    DialogLayout layout(this);
    layout.Button(1000, "READ [ F1 ]", 8, 290, 45, 16);
    layout.Button(1017, "WRITE [ F2 ]", 56, 290, 45, 16);
    layout.Button(1018, "SAVE [ F3 ]", 104, 290, 45, 16);
    layout.Button(1019, "LOAD [ F4 ]", 152, 290, 45, 16);
    auto* exit = layout.Button(1020, "EXIT", 80, 310, 45, 16);
    // The lambda keeps a reference to the main window, so that window must outlive this page.
    connect(exit, &QPushButton::clicked, this, [this] { mainWindow_.CloseMainWindow(); });
    layout.ListBox(1021, 8, 260, 190, 12);
    layout.Progress(1035, 8, 276, 190, 8);
}

PagerPage::~PagerPage() = default;

void PagerPage::StartPage() {}
void PagerPage::SetPageEnabled(bool) {}
void PagerPage::ShowLogLine(const QString& text) { ShowOneLine(ControlById<QListWidget>(this, 1021), text); }
QString PagerPage::LogLine() const {
    auto* list = ControlById<QListWidget>(this, 1021);
    // When the list has no items, the result is an empty QString; otherwise it is the text of item
    // 0.
    return list->count() ? list->item(0)->text() : QString();
}
void PagerPage::OnRead() {}
void PagerPage::OnWrite() {}
void PagerPage::OnSave() {}
void PagerPage::OnLoad() {}

std::unique_ptr<PagerPage> CreateModelPage(const std::string& model, CQUENLARKDlg& mainWindow, QWidget* parent) {
    return std::make_unique<PagerPage>(mainWindow, model, parent);
}

std::unique_ptr<PagerPage> CreateIdlePage(CQUENLARKDlg& mainWindow, QWidget* parent) {
    // An empty model word is what marks the idle page.
    return std::make_unique<PagerPage>(mainWindow, std::string(), parent);
}
