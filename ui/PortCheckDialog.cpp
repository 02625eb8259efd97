/*
 * Implements the port check dialog and its image-drawn Port search button. Four one-shot timers
 * drive it. At first showing, OnInitDialog disables the controls and arms the searching status and
 * the search. RunSearch then steps the progress bar and calls SearchPorts, with this dialog as the
 * sink that clears and fills the list, and afterwards either enables Connection or reports that
 * nothing was found. OnConnectionButton hands the port of the single ticked row to the host's
 * ConnectToPort, ReturnToReady restores the ready state, and statusRestart_ tells the next status
 * timer to start its text afresh.
 */
#include "ui/PortCheckDialog.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QTableWidget>
#include <QTimerEvent>

#include "ui/DialogLayout.h"
#include "device/PumpMessages.h"
#include "ui/PortDiscovery.h"
#include "protocol/LinkWaits.h"
#include "session/ActivityLog.h"
#include "session/ProgrammerSession.h"
#include "session/StepBar.h"

namespace {

// These values index timerIds_; the first three rewrite the status line, and kSearchTimer runs
// RunSearch.
enum Timer { kSearchingTimer = 0, kReadyTimer = 1, kConnectingTimer = 2, kSearchTimer = 3 };

const QString kNothingFound = QString::fromLatin1(kNothingFoundError);
const QString kOnlyOne = QStringLiteral("ERROR : <!> Please select only one CheckBox");
const QString kSelectPort = QStringLiteral("ERROR : <!> Please select COMPORT");

enum Column { kTickColumn = 0, kNoColumn = 1, kModeColumn = 2, kPortColumn = 3 };

QTableWidgetItem* CentredItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    // Enabled only, so the cell can be neither selected nor edited; the tick cell adds the
    // user-checkable flag.
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

}  // namespace

BitmapButton::BitmapButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

void BitmapButton::LoadBitmaps(const QString& upImage, const QString& downImage) {
    up_.load(upImage);
    down_.load(downImage);
    // The button takes the up image's size; if that image fails to load, it keeps its layout size.
    if (!up_.isNull()) setFixedSize(up_.size());
    update();
}

void BitmapButton::paintEvent(QPaintEvent* event) {
    // A disabled button is drawn with the pressed image, and normal button drawing takes over when
    // that image is missing.
    const QPixmap& image = (isDown() || !isEnabled()) ? down_ : up_;
    if (image.isNull()) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, image);
}

PortCheckDialog::PortCheckDialog(ConnectionHost& host) : QDialog(host.DialogParent()), host_(host) {
    SetUpTemplateDialog(this, ids::kPortCheckDialog, QStringLiteral("::: QUENLARK PORT CHECK :::"));

    DialogLayout layout(this);
    status_ = layout.Edit(ids::portCheck::kStatus, QString(), 21, 7, 155, 12);
    status_->setEnabled(false);

    search_ = new BitmapButton(QStringLiteral("Port search"), this);
    search_->setObjectName(IdName(ids::portCheck::kSearch));
    search_->setGeometry(layout.Rect(240, 5, 50, 14));
    search_->setAutoDefault(false);

    list_ = new QTableWidget(0, 4, this);
    list_->setObjectName(IdName(ids::portCheck::kPortList));
    list_->setGeometry(layout.Rect(19, 22, 272, 74));
    list_->setShowGrid(true);
    list_->verticalHeader()->hide();
    // With no selection, a row is chosen only by its tick.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    message_ = layout.ListBox(ids::portCheck::kMessage, 19, 98, 271, 12);
    {
        QPalette colours = message_->palette();
        // Red text on white, with the highlight colours set to match, so a selected line looks the
        // same as an unselected one.
        for (auto role : {QPalette::Text, QPalette::HighlightedText}) colours.setColor(role, QColor(255, 0, 0));
        for (auto role : {QPalette::Base, QPalette::Highlight}) colours.setColor(role, Qt::white);
        message_->setPalette(colours);
    }
    progress_ = layout.Progress(ids::portCheck::kProgress, 19, 112, 269, 9);
    connection_ = layout.Button(ids::portCheck::kConnection, QStringLiteral("Connection"), 128, 123, 50, 14);
    // The template's OK and Cancel: never shown; Cancel is what the close box does.
    layout.Button(ids::kOk, QStringLiteral("OK"), 0, 0, 1, 1)->hide();
    auto* cancel = layout.Button(ids::kCancel, QStringLiteral("Cancel"), 0, 0, 1, 1);
    cancel->hide();

    connect(search_, &QPushButton::clicked, this, [this] { OnPortSearch(); });
    connect(connection_, &QPushButton::clicked, this, [this] { OnConnectionButton(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(layout.X(309), layout.Y(140));
    // Filters every widget's events, so eventFilter must check which window a key belongs to.
    qApp->installEventFilter(this);
}

// The filter was installed on the whole application, so it is removed when the dialog goes.
PortCheckDialog::~PortCheckDialog() { qApp->removeEventFilter(this); }

void PortCheckDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent runs at every showing; the flag limits initialisation to the first.
    if (!initialised_) OnInitDialog();
}

void PortCheckDialog::OnInitDialog() {
    initialised_ = true;
    list_->setHorizontalHeaderLabels({QString(), QStringLiteral("No"), QStringLiteral("Mode"), QStringLiteral("Port")});
    list_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    int column = 0;
    // Pixel widths for the tick, No, Mode and Port columns, in that order.
    for (int width : {23, 45, 235, 100}) list_->setColumnWidth(column++, width);
    DeleteAllRows();
    connection_->setEnabled(false);
    search_->setEnabled(false);
    list_->setEnabled(false);
    search_->LoadBitmaps(QStringLiteral(":/portsearch_up.png"), QStringLiteral(":/portsearch_down.png"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    statusRestart_ = true;
    ArmTimer(kSearchingTimer, kPortCheckWaits.firstSearchingStatusMs);
    // The search itself is started later by its timer, not from inside showEvent.
    ArmTimer(kSearchTimer, kPortCheckWaits.searchStartMs);
}

bool PortCheckDialog::eventFilter(QObject* watched, QEvent* event) {
    // ShortcutOverride is swallowed too, so no shortcut acts on these keys. Otherwise Return or
    // Enter would press a default button and Escape would reject the dialog. Keys aimed at other
    // windows pass on.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (widget && widget->window() == this &&
            (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
            event->accept();
            return true;  // neither closes the dialog nor presses a button
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PortCheckDialog::ArmTimer(int id, int milliseconds) {
    // Killing first means an id never leaves an earlier Qt timer running unrecorded.
    KillTimer(id);
    timerIds_[id] = startTimer(milliseconds, Qt::PreciseTimer);
}

void PortCheckDialog::KillTimer(int id) {
    if (timerIds_[id]) killTimer(timerIds_[id]);
    timerIds_[id] = 0;
}

void PortCheckDialog::timerEvent(QTimerEvent* event) {
    for (int id = 0; id < 4; ++id) {
        if (event->timerId() != timerIds_[id]) continue;
        if (id == kSearchTimer)
            RunSearch();
        else
            OnStatusTimer(id);
        return;
    }
    // Timers that are not among this dialog's four go to QDialog.
    QDialog::timerEvent(event);
}

void PortCheckDialog::OnStatusTimer(int id) {
    KillTimer(id);
    std::string base;
    std::size_t limit = 0;
    switch (id) {
        case kSearchingTimer: base = "Status : port searching"; limit = 30; break;
        case kReadyTimer: base = "Status : Ready to connect"; limit = 32; break;
        // The default case is kConnectingTimer, whose text names chosenPort_. Each case's text and
        // limit go with the current text to AnimateStatus.
        default: base = "Status :" + chosenPort_ + " connecting"; limit = 31; break;
    }
    const bool restart = statusRestart_;
    // Only the first status update after a restart request starts afresh.
    statusRestart_ = false;
    status_->setText(QString::fromStdString(AnimateStatus(status_->text().toStdString(), base, limit, restart)));
}

void PortCheckDialog::EndConnection() { host_.Disconnect(); }

void PortCheckDialog::RunSearch() {
    connection_->setEnabled(false);
    search_->setEnabled(false);
    // Killed at once, so one arming runs one search.
    KillTimer(kSearchTimer);

    // Each step is longer while a page's exchange runs, looked at step by step.
    const WaitSteps& startBar = kPortCheckWaits.startBar;
    for (int position = startBar.first; position <= startBar.last; ++position) {
        SetProgress(position);
        // The busy check is made at every step, so a page exchange that starts or ends midway
        // changes the remaining steps.
        host_.Session().Wait(host_.Session().Busy().Runs(BusyTask::Exchange) ? kPortCheckWaits.startStepBusyMs : startBar.milliseconds);
    }
    SetProgress(kPortSearchWaits.barStart);

    // SearchPorts reports rows and progress back through this dialog's PortSearchSink overrides
    // while it runs.
    const PortSearchResult search = SearchPorts(host_.Session(), *this);
    // With no callback, the afterSearch steps only wait and leave the bar where it is.
    StepBar(host_.Session().Waiting(), kPortCheckWaits.afterSearch, nullptr);

    if (!search.Found()) {
        ShowMessage(kNothingFound);
        host_.Session().Log().Write("port", kNothingFound.toStdString());
        KillTimer(kSearchingTimer);
        status_->setText(QStringLiteral("Status : Please press 'Port search'"));
    } else {
        WaitSteps foundBar = kPortCheckWaits.foundBar;
        // The found bar goes on from the position the search left, search.progress.
        foundBar.first = search.progress;
        StepBar(host_.Session().Waiting(), foundBar, [this](int position) { SetProgress(position); });
        KillTimer(kSearchingTimer);
        statusRestart_ = true;
        ArmTimer(kReadyTimer, kPortCheckWaits.readyStatusMs);
        StepBar(host_.Session().Waiting(), kPortCheckWaits.readyBar, [this](int position) { SetProgress(position); });
        connection_->setEnabled(true);
        search_->setEnabled(true);
        list_->setEnabled(true);
    }
    // Port search is enabled on both outcomes; after a failed search, Connection and the list stay
    // disabled, so searching again is the only way on.
    search_->setEnabled(true);
    SetProgress(100);
}

void PortCheckDialog::OnPortSearch() {
    host_.Session().Log().Write("pres", "");
    connection_->setEnabled(false);
    list_->setEnabled(false);
    for (int id : {kSearchingTimer, kReadyTimer, kConnectingTimer}) KillTimer(id);
    message_->clear();
    statusRestart_ = true;
    ArmTimer(kSearchingTimer, kPortCheckWaits.searchingStatusMs);
    DeleteAllRows();
    ArmTimer(kSearchTimer, kPortCheckWaits.searchStartMs);
}

void PortCheckDialog::OnConnectionButton() {
    // Clears the Exchange busy mark before anything else in the connection step.
    host_.Session().Busy().Clear(BusyTask::Exchange);
    message_->clear();
    SetProgress(0);

    int ticked = 0;
    int selectedRow = -1;
    for (int row = 0; row < list_->rowCount(); ++row) {
        if (!RowTicked(row)) continue;
        ++ticked;
        const QTableWidgetItem* number = list_->item(row, kNoColumn);
        // The row comes from the No column's number minus one, so a row showing "3" gives 2; a row
        // without that item falls back to its own index. With one tick, this is that row.
        selectedRow = (number ? number->text().toInt() : row + 1) - 1;
    }

    // With two or more ticks, the ticks of the first 30 rows are cleared and nothing connects.
    if (ticked >= 2) {
        host_.Session().Log().Write("pfai", kOnlyOne.toStdString());
        ShowMessage(kOnlyOne);
        for (int row = 0; row < 30 && row < list_->rowCount(); ++row) SetRowTicked(row, false);
    } else if (selectedRow >= 0 && RowTicked(selectedRow)) {
        const QTableWidgetItem* port = list_->item(selectedRow, kPortColumn);
        const QTableWidgetItem* mode = list_->item(selectedRow, kModeColumn);
        chosenPort_ = port ? port->text().toStdString() : std::string();
        connection_->setEnabled(false);
        search_->setEnabled(false);
        host_.Session().Log().Write("ptry", mode ? mode->text().toStdString() : std::string());
        KillTimer(kReadyTimer);
        statusRestart_ = true;
        ArmTimer(kConnectingTimer, kPortCheckWaits.connectingStatusMs);
        // Connection and Port search stay disabled and the connecting status keeps running until
        // ReturnToReady.
        host_.ConnectToPort(chosenPort_);
    } else {
        // With no tick, the bar runs through noPortBar before the message.
        StepBar(host_.Session().Waiting(), kPortCheckWaits.noPortBar, [this](int position) { SetProgress(position); });
        host_.Session().Log().Write("pfai", kSelectPort.toStdString());
        ShowMessage(kSelectPort);
    }
    SetProgress(100);
}

void PortCheckDialog::AddPortRow(const std::string& probeText, const std::string& portName) {
    // Rejected names take no row and no number.
    if (!IsListablePort(portName)) return;
    // Rows go after those the running search has listed, clamped to the table. For example, after
    // ClearPortRows the first port goes to row 0 with number 1.
    const int row = std::min(portRowCount_, list_->rowCount());
    list_->insertRow(row);
    auto* tick = new QTableWidgetItem();
    tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    tick->setCheckState(Qt::Unchecked);
    list_->setItem(row, kTickColumn, tick);
    list_->setItem(row, kNoColumn, CentredItem(QString::number(portRowCount_ + 1)));
    list_->setItem(row, kModeColumn, CentredItem(QString::fromStdString(probeText)));
    list_->setItem(row, kPortColumn, CentredItem(QString::fromStdString(portName)));
    portRowCount_ += 1;
}

void PortCheckDialog::DeleteAllRows() { list_->setRowCount(0); }

bool PortCheckDialog::RowTicked(int row) const {
    const QTableWidgetItem* tick = list_->item(row, kTickColumn);
    return tick && tick->checkState() == Qt::Checked;
}

void PortCheckDialog::SetRowTicked(int row, bool ticked) {
    // A row without a tick item is left alone.
    if (QTableWidgetItem* tick = list_->item(row, kTickColumn)) tick->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void PortCheckDialog::SetProgress(int position) { progress_->setValue(position); }

void PortCheckDialog::ShowMessage(const QString& text) { ShowOneLine(message_, text); }

void PortCheckDialog::ReturnToReady() {
    connection_->setEnabled(true);
    search_->setEnabled(true);
    KillTimer(kConnectingTimer);
    statusRestart_ = true;
    ArmTimer(kReadyTimer, kPortCheckWaits.readyStatusMs);
}
