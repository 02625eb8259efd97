#include "ui/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QTimerEvent>

#include "device/HidRemovalWatch.h"
#include "device/PumpMessages.h"
#include "protocol/DriverInstaller.h"
#include "protocol/Identify.h"
#include "protocol/LinkWaits.h"
#include "protocol/PagerModelDescriptor.h"
#include "protocol/ReadableText.h"
#include "session/ActivityLog.h"
#include "session/Connect.h"
#include "session/DeviceAccess.h"
#include "session/FileLayout.h"
#include "session/HidScan.h"
#include "session/SettingsStore.h"
#include "session/StepBar.h"
#include "ui/AboutDialog.h"
#include "ui/DialogLayout.h"
#include "ui/LogViewerDialog.h"
#include "ui/OptionDialog.h"
#include "ui/PortCheckDialog.h"
#include "ui/PortDiscovery.h"
#include "ui/Prompts.h"
#include "ui/SelectTypeDialog.h"
#include "ui/SplashScreen.h"
#include "ui/UsbRecheckDialog.h"
#include "ui/pages/PageFactory.h"
#include "ui/pages/PagerPage.h"

namespace {

constexpr int kHiddenOptionSpot = ids::main::kOptionSpot;
constexpr int kHiddenLogSpot = ids::main::kLogSpot;

// Main-window timers, by the ids the rest of the program uses.
constexpr int kClearResponseTimer = 0;
constexpr int kStartTimer = 3;
constexpr int kClickCounterTimer = 7;

constexpr int kDialogWidthUnits = 204;
// The hidden spots count their clicks from the first one for this long, then start again.
constexpr int kClickCounterMs = 1500;

bool IsEnterOrEscape(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape;
}

bool IsFunctionKeyCommand(const QKeyEvent* key) {
    return key->modifiers() == Qt::NoModifier && key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F4;
}

}  // namespace

// The images are compiled into the program's library, which must register them itself.
static void RegisterResources() { Q_INIT_RESOURCE(quenlark); }

MainWindow::MainWindow(QWidget* parent) : QDialog(parent) {
    RegisterResources();
    setWindowTitle(QStringLiteral("::: QUENLARK :::"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    BuildControls();
    banner.load(QStringLiteral(":/banner.png"));
    if (!banner.isNull()) banner.setMask(banner.createMaskFromColor(QColor(255, 0, 255), Qt::MaskInColor));
    session.SetLinkListener([this](LinkChange change) { OnLinkChanged(change); });
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    session.SetLinkListener(nullptr);
    session.Channel().close();
}

void MainWindow::BuildControls() {
    DialogLayout layout(this);
    layout.Button(ids::main::kConnection, QStringLiteral("Connection"), 149, 4, 45, 14);
    layout.Button(ids::main::kDisconnect, QStringLiteral("Disconnect"), 149, 22, 45, 14);
    auto* reconnect = layout.Button(ids::main::kReconnect, QStringLiteral("Reconnect"), 149, 23, 45, 14);
    reconnect->hide();
    {
        QPalette colours = reconnect->palette();
        colours.setColor(QPalette::ButtonText, QColor(255, 233, 0));
        colours.setColor(QPalette::Button, QColor(225, 162, 108));
        reconnect->setPalette(colours);
    }
    auto* status = layout.Edit(ids::main::kStatusLine, QString(), 6, 44, 192, 12);
    status->setEnabled(false);
    status->setAlignment(Qt::AlignRight);
    auto* bannerArea = layout.Static(ids::main::kBanner, QString(), 6, 6, 78, 30);
    bannerArea->setEnabled(false);
    bannerArea->setAttribute(Qt::WA_TranslucentBackground);
    for (int spot : {kHiddenOptionSpot, kHiddenLogSpot}) {
        auto* label = spot == kHiddenOptionSpot ? layout.Static(spot, QString(), 194, 27, 8, 8)
                                                : layout.Static(spot, QString(), 195, 7, 8, 8);
        label->setAutoFillBackground(true);
        QPalette white = label->palette();
        white.setColor(QPalette::Window, Qt::white);
        white.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(white);
        label->installEventFilter(this);
    }
    // Template controls that are never shown.
    layout.Button(ids::main::kUsbPorts, QStringLiteral("접속"), 24, 210, 50, 14)->hide();
    layout.Button(ids::main::kMode1, QStringLiteral("MODE1"), 42, 216, 50, 14)->hide();
    layout.Button(ids::main::kMode2, QStringLiteral("MODE2"), 48, 210, 50, 14)->hide();
    layout.ListBox(ids::main::kUnusedList, 42, 144, 102, 30)->hide();
    auto* unused = layout.Button(ids::main::kUnusedButton, QString(), 42, 240, 99, 34);
    unused->setEnabled(false);
    unused->hide();

    connect(ControlById<QPushButton>(this, ids::main::kConnection), &QPushButton::clicked, this, [this] { OnConnection(); });
    connect(ControlById<QPushButton>(this, ids::main::kDisconnect), &QPushButton::clicked, this, [this] { OnDisconnectButton(); });
    connect(reconnect, &QPushButton::clicked, this, [this] { OnReconnect(); });
    connect(ControlById<QPushButton>(this, ids::main::kUsbPorts), &QPushButton::clicked, this, [this] { OnUsbPortsCommand(); });

    resize(DialogLayout(this).X(kDialogWidthUnits), DialogLayout(this).Y(330));
}

void MainWindow::Initialise() {
    setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    session.SetAccessLevel(AccessLevel::Master);
    const std::vector<std::string> folderProblems = PrepareFileLayout(session.Around().Layout(), session.Around().Now());
    session.Log().Write("prog", "");
    // Once per start; the program goes on without what the folder would have kept.
    if (!folderProblems.empty()) {
        QStringList lines;
        for (const std::string& problem : folderProblems) lines << QString::fromStdString(problem);
        prompts::Message(this, lines.join(QLatin1Char('\n')));
    }
    LoadStoredSettings();
    ShowSplashScreen(this, session.Waiting());
    session.Wait(kStartupWaits.afterSplashMs);

    for (int id : {ids::main::kReconnect, ids::main::kConnection, ids::main::kDisconnect}) Control(id)->setEnabled(false);
    session.Channel().SetNotifyTarget(this);
    // Removals of HID devices reach the removal handling; the channel's thread starts at the first open.
    new HidRemovalWatch([this] { OnHidDeviceGone(); }, this);
    // Key filter for the whole program: function keys, Enter and Escape of this window and its pages.
    qApp->installEventFilter(this);

    idlePage = CreateIdlePage(*this, this);
    idlePage->move(0, 0);
    statusLineRect = Control(ids::main::kStatusLine)->geometry();
    if (QWidget* exit = ControlById(idlePage.get(), ids::page::kExit)) exitButtonRect = exit->geometry();
    idlePage->StartPage();
    PlacePage(*idlePage);
    idlePage->show();
    PlaceAndCentre();

    StartTimer(kStartTimer, kStartupWaits.portCheckAfterMs);
    session.SetEchoReceived(false);
    acceleratorArmed = 1;
}

void MainWindow::LoadStoredSettings() {
    if (settings.Load(session.Around().Layout().settingsFile)) setWindowTitle(QString::fromStdString(WindowTitleFor(settings.Tokens().versionToken)));
}

void MainWindow::RecordConnectionAndReport() {
    if (!settings.RecordConnection()) prompts::Message(this, QStringLiteral("등록 실패.. 뭡니까?"), windowTitle());
}

void MainWindow::PlacePage(PagerPage& page) {
    page.setGeometry(0, statusLineRect.bottom() + 1, width(), statusLineRect.bottom() + 1 + exitButtonRect.bottom() + 1);
}

void MainWindow::PlaceAndCentre() {
    const int height = statusLineRect.bottom() + 1 + exitButtonRect.bottom() + 1 + 50;
    setFixedSize(width(), height);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->availableGeometry();
        move(desktop.center() - QPoint(width() / 2, height / 2));
    }
}

void MainWindow::CreateModelPages() {
    modelPages.resize(AllModels().size());
    for (std::size_t index = 0; index < modelPages.size(); ++index) {
        auto& page = modelPages[index];
        page = CreateModelPage(AllModels()[index]->model, *this, this);
        page->hide();
        page->StartPage();
        PlacePage(*page);
    }
}

void MainWindow::OnStartTimer() {
    StopTimer(kStartTimer);
    if (!ModelPagesCreated()) CreateModelPages();
    Control(ids::main::kReconnect)->setEnabled(false);
    Control(ids::main::kDisconnect)->setEnabled(false);
    Control(ids::main::kConnection)->setEnabled(true);
    if (portCheckDialog) delete portCheckDialog.data();
    if (settings.DriverCheckPasses()) {
        RunPortCheckDialog();
        return;
    }
    if (prompts::Message(this, QStringLiteral("You need a driver update.")) == QMessageBox::Ok)
        StartDriverInstallation();
}

PagerPage* MainWindow::PageForModel(std::optional<PagerModel> model) const {
    for (std::size_t index = 0; index < modelPages.size(); ++index)
        if (model == AllModels()[index]->model) return modelPages[index].get();
    return nullptr;
}

PagerPage* MainWindow::ShownPage() const {
    for (const auto& page : modelPages)
        if (page && page->isVisible()) return page.get();
    return idlePage.get();
}

void MainWindow::ShowPageOf(std::optional<PagerModel> model) {
    PagerPage* target = PageForModel(model);
    if (!target) target = idlePage.get();
    for (const auto& page : modelPages)
        if (page && page.get() != target) page->hide();
    if (idlePage && idlePage.get() != target) idlePage->hide();
    if (target) target->show();
}

QWidget* MainWindow::Control(int id) const { return ControlById(this, id); }

void MainWindow::SetStatusLine(const std::string& text) {
    ControlById<QLineEdit>(this, ids::main::kStatusLine)->setText(QString::fromStdString(text));
}

std::string MainWindow::StatusLine() const { return ControlById<QLineEdit>(this, ids::main::kStatusLine)->text().toStdString(); }

void MainWindow::OnFunctionKey(int key) {
    // A function key never starts a second command while one runs, whether it was started by a
    // key or by the mouse.
    if (acceleratorArmed != 1 || session.Busy().Runs(BusyTask::Command)) return;
    acceleratorArmed = 0;
    if (PagerPage* page = PageForModel(session.ConnectedModel())) {
        switch (key) {
            case Qt::Key_F1: page->OnRead(); break;
            case Qt::Key_F2: page->OnWrite(); break;
            case Qt::Key_F3: page->OnSave(); break;
            case Qt::Key_F4: page->OnLoad(); break;
            default: break;
        }
    }
    acceleratorArmed = 1;
}

void MainWindow::OnHiddenSpotClick(int spotId) {
    if (clickCounter == 0) StartTimer(kClickCounterTimer, kClickCounterMs);
    ++clickCounter;
    if (clickCounter == 5) {
        clickCounter = 0;
        if (spotId == kHiddenOptionSpot) {
            OpenOptionDialog();
        } else {
            if (logViewer) delete logViewer.data();
            OpenLogViewer();
        }
    }
}

void MainWindow::CloseMainWindow() { reject(); }

void MainWindow::LockConnectionButtons(bool locked) {
    if (!session.LinkOpen()) return;
    for (int id : {ids::main::kDisconnect, ids::main::kReconnect}) Control(id)->setEnabled(!locked);  // Disconnect, Reconnect
    Control(ids::main::kConnection)->setEnabled(false);                             // Connection
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == kReceiveNotification) {
        OnReceiveNotification();
        return true;
    }
    if (event->type() == kDeviceGoneNotification) {
        OnSerialDeviceGone();
        return true;
    }
    if (event->type() == kChannelMessageNotification) {
        const std::string& text = static_cast<ChannelMessageEvent*>(event)->text;
        if (text == kBuffFullMessage) {
            // Not waited for: a box held inside an exchange's wait would hold the exchange up.
            prompts::Notice(this, QString::fromStdString(text), [window = QPointer<MainWindow>(this)] {
                if (window) window->session.Channel().BuffFullBoxClosed();
            });
        } else {
            prompts::Message(this, QString::fromStdString(text));
        }
        return true;
    }
    return QDialog::event(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The second press of a quick pair arrives as a double click; it is a click all the same.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const int id = watched->objectName().toInt();
        if ((id == kHiddenOptionSpot || id == kHiddenLogSpot) && watched->parent() == this) {
            OnHiddenSpotClick(id);
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (IsEnterOrEscape(key)) {
                event->accept();
                return true;  // neither key closes or activates anything here
            }
            if (IsFunctionKeyCommand(key)) {
                event->accept();
                if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) OnFunctionKey(key->key());
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (IsEnterOrEscape(event)) return;
    QDialog::keyPressEvent(event);
}

QRect MainWindow::BannerRect() const {
    int width = this->width();
    if (idlePage) {
        if (QWidget* load = ControlById(idlePage.get(), ids::page::kLoad))
            width = load->mapTo(this, QPoint(load->width(), 0)).x() + 20;
    }
    return QRect(0, 0, width, int(width / 5.1));
}

void MainWindow::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (banner.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(BannerRect(), banner);
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
    if (!BannerRect().contains(event->pos())) {
        QDialog::contextMenuEvent(event);
        return;
    }
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Queued: the About box runs after the menu has closed, not inside its click.
    connect(menu->addAction(AboutEntryText()), &QAction::triggered, this, [this] { OpenAboutBox(); },
            Qt::QueuedConnection);
    menu->popup(event->globalPos());
}

void MainWindow::OpenAboutBox() {
    AboutDialog about(this);
    prompts::RunModal(about);
}

void MainWindow::StartTimer(int id, int milliseconds) {
    StopTimer(id);
    timerIds[id] = startTimer(milliseconds, Qt::PreciseTimer);
}

void MainWindow::StopTimer(int id) {
    if (timerIds[id]) killTimer(timerIds[id]);
    timerIds[id] = 0;
}

void MainWindow::timerEvent(QTimerEvent* event) {
    if (event->timerId() == timerIds[kStartTimer]) {
        OnStartTimer();
    } else if (event->timerId() == timerIds[kClearResponseTimer]) {
        StopTimer(kClearResponseTimer);
        // A command started right after the connection has cleared the text itself and is now
        // waiting for its reply: wiping that would fail the command.
        if (!session.Busy().Runs(BusyTask::Command)) session.ClearReply();
    } else if (event->timerId() == timerIds[kClickCounterTimer]) {
        StopTimer(kClickCounterTimer);
        clickCounter = 0;
    } else {
        QDialog::timerEvent(event);
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    reject();
}

// The part of a removal notice that concerns a HID connection (every removal, whatever device).
static void OnHidRemovalNotice(MainWindow& window);

// ---- Connection control: the Connection, Disconnect and Reconnect buttons, the connect routine and
// the reaction to a removed programmer.



namespace {

const QString kUsbDisabledMessage = QStringLiteral("USB has been disabled. \nPlease disconnect and reconnect the USB.");

PortCheckDialog* PortCheck(const MainWindow& window) { return qobject_cast<PortCheckDialog*>(window.portCheckDialog.data()); }

// The port check dialog's bar; without the dialog (automatic reconnection) the waits still happen.
std::function<void(int)> PortCheckBar(const MainWindow& window) {
    return [&window](int position) {
        if (PortCheckDialog* dialog = PortCheck(window)) dialog->SetProgress(position);
    };
}

// The dialog back to ready with an error in its message line; nothing while reconnecting, when
// the dialog is not open.
void ReportToPortCheck(const MainWindow& window, const std::string& message) {
    if (window.session.Busy().Runs(BusyTask::Rechecking)) return;
    if (PortCheckDialog* dialog = PortCheck(window)) {
        dialog->ReturnToReady();
        dialog->ShowMessage(QString::fromStdString(message));
    }
}

}  // namespace

void MainWindow::ConnectToPort(const std::string& port) {
    session.DropLink();
    if (!(session.Channel().running() && session.HidMode())) {
        for (int id : {ids::main::kUsbPorts, ids::main::kDisconnect, ids::main::kConnection, ids::main::kReconnect}) Control(id)->setEnabled(false);
        const IdentifyDecision decision = DecideAfterIdentify(session.IdentifyOnPort(port, PortCheckBar(*this)));
        switch (decision.next) {
            case AfterIdentify::OpenFailed: OnOpenFailure(port); break;
            case AfterIdentify::Unrecognised: OnUnrecognisedReply(port); break;
            // A link lost during the exchange is found again after the success steps.
            case AfterIdentify::ShowModel:
            case AfterIdentify::AskModel: OnIdentified(port, decision); break;
        }
    }
    FinishConnect(port);
}

void MainWindow::FinishConnect(const std::string& port) {
    if ((session.Channel().running() || IsHidName(port)) && !session.Busy().Runs(BusyTask::Rechecking)) {
        if (portCheckDialog) portCheckDialog->reject();
    }
}

void MainWindow::OnOpenFailure(const std::string& port) {
    ReportToPortCheck(*this, kPortOpenError);
    Disconnect();
    if (!session.Busy().Runs(BusyTask::Rechecking) && idlePage) idlePage->ShowLogLine(QString::fromStdString(port + " The port is being used."));
    session.Log().Write("pfai", kPortOpenError);
}

void MainWindow::OnIdentified(const std::string& port, const IdentifyDecision& decision) {
    std::optional<PagerModel> chosen;
    if (decision.next == AfterIdentify::AskModel) {
        SelectTypeDialog select(this);
        prompts::RunModal(select);
        chosen = select.Selection();
    }
    const std::optional<PagerModel> model = ModelToTake(decision, chosen);
    const std::string word = model ? std::string(ModelWord(*model)) : std::string();
    if (decision.next == AfterIdentify::AskModel && !decision.model) prompts::Message(this, QString::fromStdString(word));
    RecordConnectionAndReport();
    session.Log().Write("psuc", word);
    session.ClearReply();
    // The status line and the model's page follow (OnLinkChanged).
    session.TakeModel(port, decision, chosen);
    Control(ids::main::kUsbPorts)->setEnabled(false);
    Control(ids::main::kMode1)->setEnabled(false);
    Control(ids::main::kMode2)->setEnabled(true);
    PlaceAndCentre();
    Control(ids::main::kReconnect)->setEnabled(true);
    Control(ids::main::kDisconnect)->show();
    Control(ids::main::kDisconnect)->setEnabled(true);
    StartTimer(kClearResponseTimer, kConnectWaits.replyClearAfterMs);
    if (session.CompleteConnection(port)) return;
    // The link vanished while the reply was awaited.
    ReportToPortCheck(*this, kUsbDisabledError);
    session.Log().Write("pfai", kUsbDisabledError);
    Disconnect();
}

void MainWindow::OnUnrecognisedReply(const std::string& port) {
    session.Refuse();
    const std::string message = UnrecognisedReplyError(port);
    if (!session.Busy().Runs(BusyTask::Rechecking)) {
        if (PortCheckDialog* dialog = PortCheck(*this)) dialog->ReturnToReady();
        StepBar(session.Waiting(), kConnectWaits.unrecognisedBar, PortCheckBar(*this));
        if (PortCheckDialog* dialog = PortCheck(*this)) dialog->ShowMessage(QString::fromStdString(message));
    }
    session.Log().Write("pfai", message);
}

void MainWindow::Disconnect() { session.Disconnect(); }

void MainWindow::OnLinkChanged(LinkChange change) {
    switch (change) {
        case LinkChange::ModelTaken:
            SetStatusLine(session.ConnectedPort() + " connect / mode : " + ConnectedModelWord(session));
            ShowPageOf(session.ConnectedModel());
            if (PagerPage* page = PageForModel(session.ConnectedModel())) page->ShowLogLine(QStringLiteral("Successfully  Connected"));
            break;
        case LinkChange::Disconnected:
            session.Log().Write("disc", "");
            Control(ids::main::kReconnect)->setEnabled(false);
            Control(ids::main::kDisconnect)->setEnabled(false);
            Control(ids::main::kConnection)->setEnabled(true);
            SetStatusLine("");
            ShowPageOf(std::nullopt);
            if (idlePage) idlePage->ShowLogLine(QString());
            break;
        case LinkChange::Refused:
            SetStatusLine("");
            Control(ids::main::kConnection)->setEnabled(true);
            Control(ids::main::kConnection)->show();
            Control(ids::main::kUsbPorts)->setEnabled(false);
            break;
        case LinkChange::Reopening:
            ShowPageOf(std::nullopt);
            if (idlePage) idlePage->ShowLogLine(QString());
            break;
        case LinkChange::Opened:
        case LinkChange::Dropped:
            // Seen on the page by the commands that wait for replies; nothing shows it here.
            break;
    }
}

void MainWindow::OnDisconnectButton() { Disconnect(); }

void MainWindow::OnConnection() {
    session.Log().Write("conn", "");
    RunPortCheckDialog();
}

void MainWindow::OnReconnect() {
    session.Log().Write("reco", "");
    if (!session.Busy().MayStart(BusyTask::Searching)) return;
    session.CloseForSearch();
    Control(ids::main::kReconnect)->setEnabled(false);
    Control(ids::main::kDisconnect)->setEnabled(false);
    RunPortCheckDialog();
}

void MainWindow::RunPortCheckDialog() {
    // A dialog closed with its close box may still be searching inside its loop: it is neither
    // replaced nor joined by a second search until that is over.
    const BusyState::Hold search = session.Busy().Start(BusyTask::Searching);
    if (!search) return;
    if (portCheckDialog) delete portCheckDialog.data();
    auto* dialog = new PortCheckDialog(*this);
    portCheckDialog = dialog;
    prompts::RunModal(*dialog);
    // Every opening starts a fresh search: the window goes once it has closed.
    if (portCheckDialog == dialog) delete dialog;
}

void MainWindow::OnSerialDeviceGone() {
    // A notice of a port that is no longer watched (closed since) concerns nobody.
    if (!session.WatchedPort().empty() && !session.Busy().MayStart(BusyTask::Reconnecting)) {
        // The port the reconnection check reopened went again: the running check ends with this
        // removal too. A second check would delete the first while it runs.
        Disconnect();
    } else if (!session.WatchedPort().empty()) {
        // Until it is over, nothing the user starts may connect beside it.
        const BusyState::Hold reconnection = session.Busy().Start(BusyTask::Reconnecting);
        BusyState::Hold recheck;
        Disconnect();
        session.ForgetIdentifyReply();
        session.Wait(kReconnectWaits.afterRemovalMs);
        if (!session.Channel().running()) {
            session.Wait(kReconnectWaits.beforeRecheckMs);
            recheck = session.Busy().Start(BusyTask::Rechecking);
            if (logViewer && logViewer->isVisible()) logViewer->reject();
            if (optionDialog && optionDialog->isVisible()) optionDialog->reject();
            if (checkUsbDialog) delete checkUsbDialog.data();
            auto* dialog = new UsbRecheckDialog(*this);
            checkUsbDialog = dialog;
            prompts::RunModal(*dialog);
            if (checkUsbDialog == dialog) delete dialog;
        }
        if (session.HidMode()) {
            session.Log().Write("usbd", "Reconnect success");
        } else if (!session.Channel().running()) {
            session.LoseLink();
            prompts::Message(this, kUsbDisabledMessage);
            session.Log().Write("usbd", "");
        }
    }
    OnHidDeviceGone();
}

void MainWindow::OnHidDeviceGone() {
    // The re-check opens every HID device in turn, the one a command is using too: under a running
    // READ or WRITE (of any page, whether it holds the exchange or not) it would take the device
    // away and mix its questions into the replies, and under a port search it would empty the list
    // the search is filling. It runs once they are over; a programmer that went fails the command
    // meanwhile.
    if (session.Busy().Runs(BusyTask::Exchange) || session.Busy().Runs(BusyTask::Command) ||
        session.Busy().Runs(BusyTask::Searching)) {
        if (!hidRecheckWaiting) {
            hidRecheckWaiting = true;
            QTimer::singleShot(kReconnectWaits.hidRecheckRetryMs, this, [this] {
                hidRecheckWaiting = false;
                OnHidDeviceGone();
            });
        }
        return;
    }
    OnHidRemovalNotice(*this);
}

static void OnHidRemovalNotice(MainWindow& window) {
    if (!window.session.HidMode()) return;
    if (HidProgrammerStillThere(window.session, PortCheck(window))) return;
    prompts::Message(&window, kUsbDisabledMessage);
    window.session.Log().Write("usbd", "");
    window.Disconnect();
    window.session.Hid().Release();
}

void MainWindow::OnUsbPortsCommand() { usbSerialPorts = CollectUsbSerialPorts(session); }

void MainWindow::StartDriverInstallation() {
    if (settings.DriverCheckPasses()) return;
    const FileLayout& layout = session.Around().Layout();
    // Without waiting: the user goes on to Connection as after any driver installation, and hears
    // how the installation ended once it has.
    const QPointer<MainWindow> window(this);
    const DeviceAccessOutcome outcome = EnsureDeviceAccess(deviceAccess, layout, [window](RuleInstallEnd, const std::string& message) {
        if (window && !message.empty()) prompts::Inform(window, QString::fromStdString(message));
    });
    if (outcome.step == DeviceAccessStep::UnknownSystem) {
        prompts::Message(this, kUnknownSystemMessage);
        SetStatusLine(kUnknownSystemStatus);
    }
    if (!outcome.advice.empty()) prompts::Inform(this, QString::fromStdString(outcome.advice));
}

void MainWindow::OnReceiveNotification() {
    // Taken into the reply text before the echo box: the box's own loop dispatches later
    // notifications, whose bytes must come after these.
    const std::string chunk = session.TakeReceived();
    // One echo box at a time: a device that keeps sending would otherwise stack a box per run,
    // each inside the last, until the stack runs out. Runs that arrive meanwhile are not echoed;
    // they reach the reply text all the same.
    if (!session.EchoReceived() || echoBoxShown) return;
    echoBoxShown = true;
    prompts::Message(this, QString::fromStdString(ReadableText(chunk)));
    echoBoxShown = false;
}

void MainWindow::OpenLogViewer() {
    auto* dialog = new LogViewerDialog(session.Log(), this);
    logViewer = dialog;
    prompts::RunModal(*dialog);
    // Every opening starts again at the password and today's list.
    if (logViewer == dialog) delete dialog;
}

void MainWindow::OpenOptionDialog() {
    auto* dialog = new OptionDialog(session, [this] { ApplyAccessLevelToPages(); }, this);
    optionDialog = dialog;
    prompts::RunModal(*dialog);
    if (optionDialog == dialog) delete dialog;
}

void MainWindow::ApplyAccessLevelToPages() {
    for (const auto& page : modelPages)
        if (page) page->ApplyAccessLevel();
}
