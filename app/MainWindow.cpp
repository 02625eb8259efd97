/*
 * The main window builds its buttons, status line and two hidden click spots, and Initialise then
 * prepares the log folder, settings, splash, program-wide key filter and idle page and arms a 300
 * ms start timer. When that timer fires, its handler creates one page per model and either opens
 * the port check or asks for a driver update. The pages all sit below the status line, and
 * ShowPageOf keeps only the connected model's page, or the idle page, visible. The key filter
 * turns F1 to F4 into page commands and swallows Enter and Escape. Custom channel events arrive
 * through event(), and timers are kept in timerIds under small ids.
 */
#include "app/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimerEvent>

#include "app/DialogLayout.h"
#include "app/Prompts.h"
#include "device/ProgramFolder.h"
#include "device/PumpMessages.h"
#include "session/SettingsStore.h"
#include "app/SplashScreen.h"
#include "session/ActivityLog.h"
#include "pager/PagerPage.h"

namespace {

// eventFilter recognises the two spots by their object name read as a number.
constexpr int kHiddenOptionSpot = 1039;
constexpr int kHiddenLogSpot = 1040;

// Main-window timers, by the ids the rest of the program uses.
constexpr int kClearResponseTimer = 0;
// These ids index timerIds; a slot holding 0 means no timer is running under that id.
constexpr int kStartTimer = 3;
constexpr int kClickCounterTimer = 7;

// This is in dialog units, which DialogLayout converts to pixels.
constexpr int kDialogWidthUnits = 204;

bool IsEnterOrEscape(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape;
}

// Only unmodified keys count, so Shift+F1 or Ctrl+F2 pass through untouched.
bool IsFunctionKeyCommand(const QKeyEvent* key) {
    return key->modifiers() == Qt::NoModifier && key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F4;
}

}  // namespace

// The images are compiled into the program's library, which must register them itself.
static void RegisterResources() { Q_INIT_RESOURCE(quenlark); }

CQUENLARKDlg::CQUENLARKDlg(QWidget* parent) : QDialog(parent) {
    // The resources must be registered before the banner below is loaded from ":/".
    RegisterResources();
    setWindowTitle(QStringLiteral("::: QUENLARK :::"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    BuildControls();
    banner.load(QStringLiteral(":/banner.png"));
    // Pure magenta pixels become transparent through the mask.
    if (!banner.isNull()) banner.setMask(banner.createMaskFromColor(QColor(255, 0, 255), Qt::MaskInColor));
}

CQUENLARKDlg::~CQUENLARKDlg() {
    // Without this, the application-wide filter installed in Initialise would keep calling into a
    // destroyed window.
    qApp->removeEventFilter(this);
    session.channel.close();
}

void CQUENLARKDlg::BuildControls() {
    DialogLayout layout(this);
    layout.Button(1003, QStringLiteral("Connection"), 149, 4, 45, 14);
    layout.Button(1001, QStringLiteral("Disconnect"), 149, 22, 45, 14);
    auto* reconnect = layout.Button(1000, QStringLiteral("Reconnect"), 149, 23, 45, 14);
    reconnect->hide();
    {
        QPalette colours = reconnect->palette();
        colours.setColor(QPalette::ButtonText, QColor(255, 233, 0));
        colours.setColor(QPalette::Button, QColor(225, 162, 108));
        reconnect->setPalette(colours);
    }
    auto* status = layout.Edit(1022, QString(), 6, 44, 192, 12);
    status->setEnabled(false);
    status->setAlignment(Qt::AlignRight);
    auto* bannerArea = layout.Static(1028, QString(), 6, 6, 78, 30);
    bannerArea->setEnabled(false);
    bannerArea->setAttribute(Qt::WA_TranslucentBackground);
    // Each spot is white on white, so it cannot be seen, and its filter routes presses to
    // eventFilter.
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
    layout.Button(1008, QStringLiteral("접속"), 24, 210, 50, 14)->hide();
    layout.Button(1009, QStringLiteral("MODE1"), 42, 216, 50, 14)->hide();
    layout.Button(1010, QStringLiteral("MODE2"), 48, 210, 50, 14)->hide();
    layout.ListBox(1011, 42, 144, 102, 30)->hide();
    auto* unused = layout.Button(1027, QString(), 42, 240, 99, 34);
    unused->setEnabled(false);
    unused->hide();

    connect(ControlById<QPushButton>(this, 1003), &QPushButton::clicked, this, [this] { OnConnection(); });
    connect(ControlById<QPushButton>(this, 1001), &QPushButton::clicked, this, [this] { OnDisconnectButton(); });
    connect(reconnect, &QPushButton::clicked, this, [this] { OnReconnect(); });
    connect(ControlById<QPushButton>(this, 1008), &QPushButton::clicked, this, [this] { OnUsbPortsCommand(); });

    resize(DialogLayout(this).X(kDialogWidthUnits), DialogLayout(this).Y(330));
}

// This must run after construction and before exec, as CQUENLARKApp::Run does.
void CQUENLARKDlg::Initialise() {
    setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    session.accessLevel = AccessLevel::Master;
    session.exchangeBusy = false;
    QDir().mkpath(QString::fromStdString(ExeFolder() + "/LOG"));
    LogEvent("prog", "");
    LoadStoredSettings();
    ShowSplashScreen(this);
    // The splash stays up for two seconds while events keep being dispatched.
    PumpMessagesFor(2000);

    // The buttons stay disabled until the start timer enables Connection.
    for (int id : {1000, 1003, 1001}) Control(id)->setEnabled(false);
    session.channel.SetNotifyTarget(this);
    session.hidMode = false;
    // Key filter for the whole program: function keys, Enter and Escape of this window and its pages.
    qApp->installEventFilter(this);

    idlePage = CreateIdlePage(*this, this);
    idlePage->move(0, 0);
    // Both rectangles must be known before PlacePage and PlaceAndCentre, which size everything
    // from them.
    statusLineRect = Control(1022)->geometry();
    if (QWidget* exit = ControlById(idlePage.get(), 1020)) exitButtonRect = exit->geometry();
    idlePage->StartPage();
    PlacePage(*idlePage);
    idlePage->show();
    PlaceAndCentre();

    // The start timer fires only once the caller's exec loop runs, so the window is already shown
    // when the port check opens.
    StartTimer(kStartTimer, 300);
    session.echoReceived = false;
    // Function keys are accepted only from here on.
    acceleratorArmed = 1;
}

void CQUENLARKDlg::LoadStoredSettings() {
    if (LoadSettings(registryVersion))
        setWindowTitle(QString::fromStdString(WindowTitleFor(CurrentSettings().versionToken)));
}

void CQUENLARKDlg::RecordConnectionAndReport() {
    if (!RecordConnection()) prompts::Message(this, QStringLiteral("등록 실패.. 뭡니까?"), windowTitle());
}

void CQUENLARKDlg::PlacePage(PagerPage& page) {
    // The page begins one pixel under the status line. For example, a status bottom of 100 and an
    // exit bottom of 200 give y 101 and height 302.
    page.setGeometry(0, statusLineRect.bottom() + 1, width(), statusLineRect.bottom() + 1 + exitButtonRect.bottom() + 1);
}

void CQUENLARKDlg::PlaceAndCentre() {
    // This is the page height plus 50, so the example above gives 352; the window is then centred
    // on the primary screen's free area.
    const int height = statusLineRect.bottom() + 1 + exitButtonRect.bottom() + 1 + 50;
    setFixedSize(width(), height);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->availableGeometry();
        move(desktop.center() - QPoint(width() / 2, height / 2));
    }
}

void CQUENLARKDlg::CreateModelPages() {
    // Page index matches the kModelWords index, which PageForModel relies on.
    for (std::size_t index = 0; index < modelPages.size(); ++index) {
        auto& page = modelPages[index];
        page = CreateModelPage(kModelWords[index], *this, this);
        page->hide();
        page->StartPage();
        PlacePage(*page);
    }
}

void CQUENLARKDlg::OnStartTimer() {
    // Stopping itself makes the timer fire only once.
    StopTimer(kStartTimer);
    if (!ModelPagesCreated()) CreateModelPages();
    Control(1000)->setEnabled(false);
    Control(1001)->setEnabled(false);
    Control(1003)->setEnabled(true);
    // Any earlier port check dialog is deleted before a new search can start.
    if (portCheckDialog) delete portCheckDialog.data();
    if (DriverCheckPasses(registryVersion)) {
        RunPortCheckDialog();
        return;
    }
    // The installation starts only when the user answers OK.
    if (prompts::Message(this, QStringLiteral("You need a driver update.")) == QMessageBox::Ok)
        StartDriverInstallation();
}

// An empty or unknown model gives nullptr, which ShowPageOf turns into the idle page.
PagerPage* CQUENLARKDlg::PageForModel(const std::string& model) const {
    for (std::size_t index = 0; index < modelPages.size(); ++index)
        if (model == kModelWords[index]) return modelPages[index].get();
    return nullptr;
}

// The first visible model page is returned, and the idle page when none is visible.
PagerPage* CQUENLARKDlg::ShownPage() const {
    for (const auto& page : modelPages)
        if (page && page->isVisible()) return page.get();
    return idlePage.get();
}

void CQUENLARKDlg::ShowPageOf(const std::string& model) {
    PagerPage* target = PageForModel(model);
    if (!target) target = idlePage.get();
    for (const auto& page : modelPages)
        if (page && page.get() != target) page->hide();
    if (idlePage && idlePage.get() != target) idlePage->hide();
    if (target) target->show();
}

QWidget* CQUENLARKDlg::Control(int id) const { return ControlById(this, id); }

void CQUENLARKDlg::SetStatusLine(const std::string& text) {
    ControlById<QLineEdit>(this, 1022)->setText(QString::fromStdString(text));
}

std::string CQUENLARKDlg::StatusLine() const { return ControlById<QLineEdit>(this, 1022)->text().toStdString(); }

// While the command runs the flag is 0, so any key dispatched by a wait inside it is dropped. F1
// reads, F2 writes, F3 saves and F4 loads on the connected model's page; with no such page,
// nothing happens.
void CQUENLARKDlg::OnFunctionKey(int key) {
    // A function key never starts a second command while one runs, whether it was started by a
    // key or by the mouse.
    if (acceleratorArmed != 1 || pageCommandsRunning > 0) return;
    acceleratorArmed = 0;
    if (PagerPage* page = PageForModel(session.connectedModel)) {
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

void CQUENLARKDlg::OnHiddenSpotClick(int spotId) {
    // The first click opens a 1.5 s window, and when its timer fires the count goes back to 0.
    // Both spots share one count, so the spot of the fifth click decides: three clicks on one and
    // two on the other still open something.
    if (clickCounter == 0) StartTimer(kClickCounterTimer, 1500);
    ++clickCounter;
    if (clickCounter == 5) {
        clickCounter = 0;
        if (spotId == kHiddenOptionSpot) {
            OpenOptionDialog();
        } else {
            // Any earlier log viewer is deleted before a new one is opened.
            if (logViewer) delete logViewer.data();
            OpenLogViewer();
        }
    }
}

void CQUENLARKDlg::CloseMainWindow() { reject(); }

void CQUENLARKDlg::LockConnectionButtons(bool locked) {
    // Without an open link this does nothing. Locking disables Disconnect and Reconnect, unlocking
    // enables them, and Connection is disabled either way.
    if (!session.linkOpen) return;
    for (int id : {1001, 1000}) Control(id)->setEnabled(!locked);  // Disconnect, Reconnect
    Control(1003)->setEnabled(false);                             // Connection
}

bool CQUENLARKDlg::event(QEvent* event) {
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
            prompts::Notice(this, QString::fromStdString(text), [window = QPointer<CQUENLARKDlg>(this)] {
                // The QPointer goes null if the window is destroyed before the box closes, and the
                // callback then does nothing.
                if (window) window->session.channel.BuffFullBoxClosed();
            });
        } else {
            prompts::Message(this, QString::fromStdString(text));
        }
        return true;
    }
    return QDialog::event(event);
}

// Since Initialise installs this on the whole application, it sees events for every object, so
// each test below first checks whom the event is for.
bool CQUENLARKDlg::eventFilter(QObject* watched, QEvent* event) {
    // The second press of a quick pair arrives as a double click; it is a click all the same.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const int id = watched->objectName().toInt();
        // The parent test keeps objects elsewhere with the same name from counting as spots.
        if ((id == kHiddenOptionSpot || id == kHiddenLogSpot) && watched->parent() == this) {
            OnHiddenSpotClick(id);
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // The test limits this to this window and its pages; other top-level dialogs keep their
        // own Enter and Escape. Accepting ShortcutOverride as well keeps the key from being taken
        // as a shortcut first.
        if (widget && widget->window() == this) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (IsEnterOrEscape(key)) {
                event->accept();
                return true;  // neither key closes or activates anything here
            }
            if (IsFunctionKeyCommand(key)) {
                event->accept();
                // Auto-repeat is skipped, so holding F1 reads only once.
                if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) OnFunctionKey(key->key());
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CQUENLARKDlg::keyPressEvent(QKeyEvent* event) {
    // QDialog would otherwise close on Escape and press the default button on Enter.
    if (IsEnterOrEscape(event)) return;
    QDialog::keyPressEvent(event);
}

// The banner runs from the left edge to 20 px past the right edge of the idle page's control 1019,
// and its height is width / 5.1; for example, a width of 510 gives a height of 100.
void CQUENLARKDlg::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (banner.isNull()) return;
    int width = this->width();
    if (idlePage) {
        if (QWidget* load = ControlById(idlePage.get(), 1019))
            width = load->mapTo(this, QPoint(load->width(), 0)).x() + 20;
    }
    QPainter painter(this);
    painter.drawPixmap(QRect(0, 0, width, int(width / 5.1)), banner);
}

void CQUENLARKDlg::StartTimer(int id, int milliseconds) {
    // Stopping first keeps a restart from leaving two live timers under one id.
    StopTimer(id);
    timerIds[id] = startTimer(milliseconds, Qt::PreciseTimer);
}

void CQUENLARKDlg::StopTimer(int id) {
    if (timerIds[id]) killTimer(timerIds[id]);
    timerIds[id] = 0;
}

void CQUENLARKDlg::timerEvent(QTimerEvent* event) {
    // Incoming timer ids are compared with the stored ones, and unknown ids go to QDialog.
    if (event->timerId() == timerIds[kStartTimer]) {
        OnStartTimer();
    } else if (event->timerId() == timerIds[kClearResponseTimer]) {
        StopTimer(kClearResponseTimer);
        // A command started right after the connection has cleared the text itself and is now
        // waiting for its reply: wiping that would fail the command.
        if (pageCommandsRunning == 0) session.replyText.clear();
    } else if (event->timerId() == timerIds[kClickCounterTimer]) {
        StopTimer(kClickCounterTimer);
        clickCounter = 0;
    } else {
        QDialog::timerEvent(event);
    }
}

void CQUENLARKDlg::closeEvent(QCloseEvent* event) {
    // The close box goes through reject, so it ends exec the same way other closes do.
    event->accept();
    reject();
}
