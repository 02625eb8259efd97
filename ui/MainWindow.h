#pragma once
#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/ConnectionHost.h"
#include "ui/Prompts.h"
#include "ui/pages/PageHost.h"
#include "session/Connect.h"
#include "session/DeviceAccess.h"
#include "session/ProgrammerSession.h"
#include "session/SettingsStore.h"

class PagerPage;
class QLineEdit;
class QPushButton;

// The main window: owns the programmer session, the five pages and every dialog; it turns the
// session's outcomes into the program's messages. The pages reach it through PageHost, the port
// check and "Checking usb drive" dialogs through ConnectionHost.
class MainWindow : public QDialog, public PageHost, public ConnectionHost, public prompts::Host {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Runs the initialisation sequence; the application calls it before the window is shown.
    void Initialise();

    // The page of a model; nullptr for none or before the model pages exist.
    PagerPage* PageForModel(std::optional<PagerModel> model) const;
    PagerPage* Idle() const { return idlePage.get(); }
    PagerPage* ShownPage() const;
    bool ModelPagesCreated() const { return !modelPages.empty() && modelPages.back() != nullptr; }  // the last one made

    // Control of this window by template id.
    QWidget* Control(int id) const;
    void SetStatusLine(const std::string& text) override;
    std::string StatusLine() const;

    // Shows exactly one page: the page of `model`, or the idle page for none.
    void ShowPageOf(std::optional<PagerModel> model);
    void PlaceAndCentre();

    // The settings file and the per-user version copy: read at start (the title follows the
    // file's version word); a connection counts up, and a copy that cannot be stored is reported.
    void LoadStoredSettings();
    void RecordConnectionAndReport();

    // Connection control.
    void ConnectToPort(const std::string& port) override;
    void Disconnect() override;
    void OnConnection();
    void OnDisconnectButton();
    void OnReconnect();
    void OnSerialDeviceGone();
    // Some HID device has gone (udev): is the connected HID programmer still there? Checked once
    // no page command and no port search runs.
    void OnHidDeviceGone();
    void HidProgrammerGone() override { OnHidDeviceGone(); }
    // Hidden command 1008.
    void OnUsbPortsCommand();

    // The port check dialog opened modally (connection button, start-up driver check).
    void RunPortCheckDialog();
    // Runs when the start-up driver check fails and the user confirms the message: installs the
    // programmer's driver, or gives this user access to its devices (session/DeviceAccess.h).
    void StartDriverInstallation();

    // The function-key commands: route to the page of the session's ConnectedModel().
    void OnFunctionKey(int key);  // Qt::Key_F1 .. Qt::Key_F4

    // Hidden spots.
    void OnHiddenSpotClick(int spotId);
    void OpenOptionDialog();
    void OpenLogViewer();
    // Close of the option dialog: the Serial and Location Number fields of the model pages follow
    // the access level.
    void ApplyAccessLevelToPages();

    // The About box, from the banner's context menu (Linux window managers show no system menu).
    void OpenAboutBox();
    // Where the banner picture is drawn, in window coordinates.
    QRect BannerRect() const;

    // Receive notification: drains the receive queue into ResponseText.
    void OnReceiveNotification();

    // Ends the program as the window's Cancel would.
    void CloseMainWindow() override;

    // The rest of what the pages ask of their window.
    ProgrammerSession& Session() override { return session; }
    QWidget* DialogParent() override { return this; }
    void LockConnectionButtons(bool locked) override;
    prompts::Responder* PromptResponder() const override { return promptResponder; }

    // Main-window timers by their ids: 0 (empty ResponseText), 3 (start-up), 7 (click counter).
    void StartTimer(int id, int milliseconds);
    void StopTimer(int id);

    // --- shared state, in the order the subsystems know it ---
    // The connection to the programmer and the state of its link.
    ProgrammerSession session;
    int acceleratorArmed = 0;
    // The settings file and the per-user version copy.
    SettingsStore settings;
    // Answers this window's prompts instead of its user (a test's); nullptr: the real dialogs.
    prompts::Responder* promptResponder = nullptr;
    // What the driver step asks of the system (tests give their own before Initialise).
    DeviceAccessSystem deviceAccess = RealDeviceAccessSystem();

    int clickCounter = 0;
    bool echoBoxShown = false;  // the diagnostic echo's box is up
    bool hidRecheckWaiting = false;  // a HID removal waits for the running command or search to end
    std::vector<std::string> usbSerialPorts;  // hidden command 1008's list; nothing else reads it

    // Dialogs the main window owns; created when first needed.
    QPointer<QDialog> portCheckDialog;
    QPointer<QDialog> checkUsbDialog;
    QPointer<QDialog> optionDialog;
    QPointer<QDialog> logViewer;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Steps of ConnectToPort.
    void OnOpenFailure(const std::string& port);
    void OnIdentified(const std::string& port, const IdentifyDecision& decision);
    void OnUnrecognisedReply(const std::string& port);
    void FinishConnect(const std::string& port);
    // The status line, the page and the connection buttons follow the session's link.
    void OnLinkChanged(LinkChange change);

    void BuildControls();
    void CreateModelPages();
    void OnStartTimer();
    void PlacePage(PagerPage& page);

    std::unique_ptr<PagerPage> idlePage;
    std::vector<std::unique_ptr<PagerPage>> modelPages;  // one a model, in the order of AllModels()
    QRect statusLineRect;  // measured once the idle page exists (client coordinates)
    QRect exitButtonRect;
    QPixmap banner;
    std::array<int, 8> timerIds{};  // main-window timer id -> Qt timer id (0: not running)
};
