/*
 * The log viewer, opened behind a password. The constructor places every control, ties the date
 * picker to ShowDay and starts loading today's file at once, while only the password field and
 * Enter are visible. Reveal, called by PasswordEntry, swaps those two for the picker and the list
 * when the password matches. ShowDay turns a date into the log's file path and Reload has the
 * model load it; once the model reports Loaded, FitNumberColumn widens "No." if the last line
 * number needs more room.
 */
#include "ui/LogViewerDialog.h"

#include <QDateEdit>
#include <algorithm>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>

#include "session/ActivityLog.h"
#include "session/Clock.h"
#include "ui/ControlIds.h"
#include "ui/DialogLayout.h"
#include "ui/LogLinesModel.h"
#include "ui/PasswordEntry.h"

using namespace ids::logViewer;

namespace {

// Pixel widths, used as given rather than through DialogLayout's dialog units.
constexpr int kNumberColumnWidth = 45;
constexpr int kNumberColumnPadding = 8;
constexpr int kLineColumnWidth = 370;

// The locale's short date, with the year in full: a two-digit year typed into the picker would
// otherwise land in the 1900s.
QString ShortDateWithFullYear() {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // For example "M/d/yy" becomes "M/d/yyyy"; a format that already holds "yyyy" is left
    // untouched.
    if (!format.contains(QStringLiteral("yyyy"))) format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

}  // namespace

LogViewerDialog::LogViewerDialog(ActivityLog log, QWidget* parent) : QDialog(parent), log_(std::move(log)) {
    SetUpTemplateDialog(this, ids::kLogViewer, QStringLiteral(":: QUENLARK LOG :::"));
    DialogLayout layout(this);

    auto* field = layout.Edit(kPasswordField, QString(), 95, 85, 65, 14);
    auto* enter = layout.Button(kEnter, QStringLiteral("Enter"), 164, 85, 50, 14);
    auto* close = layout.Button(kClose, QStringLiteral("Close"), 251, 7, 50, 14);
    close->setDefault(true);
    auto* cancel = layout.Button(kCancel, QString::fromUtf8("취소"), 165, 5, 50, 14);
    // Cancel stays in the dialog, hidden, so a click on it still rejects.
    cancel->hide();

    auto* picker = new QDateEdit(this);
    picker->setObjectName(IdName(kDatePicker));
    picker->setGeometry(layout.Rect(5, 6, 75, 15));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(ShortDateWithFullYear());
    auto* reload = layout.Button(kReload, QStringLiteral("Enter"), 83, 6, 42, 15);
    // Hidden; a click on it reloads the current day's file.
    reload->hide();

    // Parented to the dialog, so the model and its pending read are cancelled when the dialog
    // goes.
    lines_ = new LogLinesModel(this);
    connect(lines_, &LogLinesModel::Loaded, this, &LogViewerDialog::FitNumberColumn);
    auto* list = new QTableView(this);
    list->setObjectName(IdName(kList));
    list->setGeometry(layout.Rect(5, 25, 295, 175));
    list->setModel(lines_);
    list->setShowGrid(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setWordWrap(false);
    list->verticalHeader()->hide();
    // Rows of one height: the view then never measures the rows it does not show.
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One fixed row height of the font's height plus 4 pixels.
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 4);
    list->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    list->horizontalHeader()->setStretchLastSection(false);
    list->setColumnHidden(0, true);  // a column of no width: the row's number
    list->setColumnWidth(2, kLineColumnWidth);

    // The callback's result tells PasswordEntry whether the password was accepted.
    new PasswordEntry(field, enter, [this](const QString& text) { return Reveal(text); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(reload, &QPushButton::clicked, this, &LogViewerDialog::Reload);
    connect(picker, &QDateEdit::dateChanged, this, &LogViewerDialog::ShowDay);
    setFixedSize(layout.X(309), layout.Y(207));

    // Opening: today's list, loaded now but shown only after the password.
    const LocalTime today = log_.Now();
    {
        // Blocked so setDate does not call ShowDay; the explicit call below then loads exactly
        // once, even when the picker's date does not change.
        const QSignalBlocker quiet(picker);
        picker->setDate(QDate(today.year, today.month, today.day));
    }
    ShowDay(picker->date());
    picker->hide();
    list->hide();
    field->setFocus();
}

bool LogViewerDialog::Reveal(const QString& password) {
    // Any other text returns false and leaves every control as it is.
    if (password != QLatin1String("mobrin")) return false;
    for (int id : {kPasswordField, kEnter}) ControlById(this, id)->hide();
    for (int id : {kDatePicker, kList}) ControlById(this, id)->show();
    return true;
}

void LogViewerDialog::ShowDay(QDate day) {
    filePath_ = log_.FilePath(LocalTime{day.year(), day.month(), day.day()});
    Reload();
}

void LogViewerDialog::Reload() { lines_->Load(filePath_); }

void LogViewerDialog::FitNumberColumn() {
    // "No." keeps its width unless a long day's numbers would not fit in it.
    auto* list = ControlById<QTableView>(this, kList);
    const LogLines& lines = lines_->Lines();
    // The last line's number is the largest; an empty day uses 0. For example, with a last number
    // of 123456 the column gets the width of "123456" plus 16 pixels, but never less than 45.
    const int last = lines.Count() > 0 ? lines.Number(lines.Count() - 1) : 0;
    const int needed = list->fontMetrics().horizontalAdvance(QString::number(last)) + 2 * kNumberColumnPadding;
    list->setColumnWidth(1, std::max(kNumberColumnWidth, needed));
}
