// Connection control: the Connection, Disconnect and Reconnect buttons, the connect routine and the
// reaction to a removed programmer.
#include "app/Connection.h"

#include <QPushButton>

#include "app/MainWindow.h"
#include "app/Prompts.h"
#include "device/PumpMessages.h"
#include "app/SelectTypeDialog.h"
#include "session/SettingsStore.h"
#include "link/CheckUsbDialog.h"
#include "protocol/Identify.h"
#include "link/PortCheckDialog.h"
#include "link/PortDiscovery.h"
#include "session/ActivityLog.h"
#include "pager/PagerPage.h"

namespace {

const QString kUsbDisabledMessage = QStringLiteral("USB has been disabled. \nPlease disconnect and reconnect the USB.");

CheckDlg* PortCheck(const CQUENLARKDlg& window) { return qobject_cast<CheckDlg*>(window.portCheckDialog.data()); }

// The port check dialog's bar; without the dialog (automatic reconnection) the waits still happen.
void StepProgress(const CQUENLARKDlg& window, int first, int last, int milliseconds) {
    for (int position = first; position <= last; ++position) {
        if (CheckDlg* dialog = PortCheck(window)) dialog->SetProgress(position);
        PumpMessagesFor(milliseconds);
    }
}

// The dialog back to ready with an error in its message line; nothing while reconnecting, when
// the dialog is not open.
void ReportToPortCheck(const CQUENLARKDlg& window, const std::string& message) {
    if (window.reconnectInProgress == 1) return;
    if (CheckDlg* dialog = PortCheck(window)) {
        dialog->ReturnToReady();
        dialog->ShowMessage(QString::fromStdString(message));
    }
}

}  // namespace

void CQUENLARKDlg::ConnectToPort(const std::string& port) {
    session.identifyDone = false;
    session.linkOpen = false;
    if (!(session.channel.running() && session.hidMode)) {
        for (int id : {1008, 1001, 1003, 1000}) Control(id)->setEnabled(false);
        const ConnectResult result = IdentifyOnPort(session, port, [this](int position) {
            // Without the dialog (automatic reconnection) the waits still happen.
            if (CheckDlg* dialog = PortCheck(*this)) dialog->SetProgress(position);
        });
        switch (result.outcome) {
            case ConnectOutcome::OpenFailed: OnOpenFailure(port); break;
            case ConnectOutcome::Unrecognised: OnUnrecognisedReply(port); break;
            // A link lost during the exchange is found again after the success steps.
            case ConnectOutcome::Identified:
            case ConnectOutcome::LinkLost: OnIdentified(port, result.model); break;
        }
    }
    FinishConnect(port);
}

void CQUENLARKDlg::FinishConnect(const std::string& port) {
    if ((session.channel.running() || IsHidName(port)) && reconnectInProgress != 1) {
        if (portCheckDialog) portCheckDialog->reject();
    }
}

void CQUENLARKDlg::OnOpenFailure(const std::string& port) {
    ReportToPortCheck(*this, kPortOpenError);
    Disconnect();
    if (reconnectInProgress != 1 && idlePage) idlePage->ShowLogLine(QString::fromStdString(port + " The port is being used."));
    LogEvent("pfai", kPortOpenError);
}

void CQUENLARKDlg::OnIdentified(const std::string& port, const std::string& model) {
    if (model == kMiraldos || model == kQuenlark) {
        CSELECT_TYPE_DLG select(this);
        prompts::RunModal(select);
        session.connectedModel = select.Selection();
        if (model == kQuenlark) prompts::Message(this, QString::fromStdString(select.Selection()));
        if (model == kMiraldos && select.Selection() == kPellwin) session.pellwinViaSelection = true;
    } else {
        session.connectedModel = model;
        if (model == kPellwin) session.pellwinViaSelection = false;
    }
    RecordConnectionAndReport();
    LogEvent("psuc", session.connectedModel);
    session.replyText.clear();
    session.connectedPort = port;
    SetStatusLine(port + " connect / mode : " + session.connectedModel);
    Control(1008)->setEnabled(false);
    Control(1009)->setEnabled(false);
    Control(1010)->setEnabled(true);
    ShowPageOf(session.connectedModel);
    if (PagerPage* page = PageForModel(session.connectedModel)) page->ShowLogLine(QStringLiteral("Successfully  Connected"));
    PlaceAndCentre();
    Control(1000)->setEnabled(true);
    Control(1001)->show();
    Control(1001)->setEnabled(true);
    StartTimer(0, 500);
    if (session.channel.running() || IsHidName(port)) {
        session.identifyDone = true;
        session.linkOpen = true;
        return;
    }
    // The link vanished while the reply was awaited.
    ReportToPortCheck(*this, kUsbDisabledError);
    LogEvent("pfai", kUsbDisabledError);
    Disconnect();
}

void CQUENLARKDlg::OnUnrecognisedReply(const std::string& port) {
    SetStatusLine("");
    session.linkOpen = false;
    Control(1003)->setEnabled(true);
    Control(1003)->show();
    session.channel.close();
    session.watchedPort.clear();
    Control(1008)->setEnabled(false);
    const std::string message = UnrecognisedReplyError(port);
    if (reconnectInProgress != 1) {
        if (CheckDlg* dialog = PortCheck(*this)) dialog->ReturnToReady();
        StepProgress(*this, 80, 100, 10);
        if (CheckDlg* dialog = PortCheck(*this)) dialog->ShowMessage(QString::fromStdString(message));
    }
    LogEvent("pfai", message);
}

void CQUENLARKDlg::Disconnect() {
    session.channel.close();
    LogEvent("disc", "");
    Control(1000)->setEnabled(false);
    Control(1001)->setEnabled(false);
    Control(1003)->setEnabled(true);
    SetStatusLine("");
    ShowPageOf("");
    if (idlePage) idlePage->ShowLogLine(QString());
    session.watchedPort.clear();
}

void CQUENLARKDlg::OnDisconnectButton() { Disconnect(); }

void CQUENLARKDlg::OnConnection() {
    LogEvent("conn", "");
    RunPortCheckDialog();
}

void CQUENLARKDlg::OnReconnect() {
    LogEvent("reco", "");
    if (!session.connectionBusy.MayStart(ConnectionTask::Searching)) return;
    session.channel.close();
    session.watchedPort.clear();
    ShowPageOf("");
    if (idlePage) idlePage->ShowLogLine(QString());
    Control(1000)->setEnabled(false);
    Control(1001)->setEnabled(false);
    RunPortCheckDialog();
}

void CQUENLARKDlg::RunPortCheckDialog() {
    // A dialog closed with its close box may still be searching inside its loop: it is neither
    // replaced nor joined by a second search until that is over.
    const ConnectionBusy::Hold search = session.connectionBusy.Start(ConnectionTask::Searching);
    if (!search) return;
    if (portCheckDialog) delete portCheckDialog.data();
    auto* dialog = new CheckDlg(*this);
    portCheckDialog = dialog;
    prompts::RunModal(*dialog);
    // Every opening starts a fresh search: the window goes once it has closed.
    if (portCheckDialog == dialog) delete dialog;
}

void CQUENLARKDlg::OnSerialDeviceGone() {
    // A notice of a port that is no longer watched (closed since) concerns nobody.
    if (!session.watchedPort.empty() && !session.connectionBusy.MayStart(ConnectionTask::Reconnecting)) {
        // The port the reconnection check reopened went again: the running check ends with this
        // removal too. A second check would delete the first while it runs.
        session.watchedPort.clear();
        Disconnect();
    } else if (!session.watchedPort.empty()) {
        // Until it is over, nothing the user starts may connect beside it.
        const ConnectionBusy::Hold reconnection = session.connectionBusy.Start(ConnectionTask::Reconnecting);
        session.watchedPort.clear();
        Disconnect();
        identifyReply.clear();
        PumpMessagesFor(300);
        if (!session.channel.running()) {
            PumpMessagesFor(100);
            reconnectInProgress = 1;
            if (logViewer && logViewer->isVisible()) logViewer->reject();
            if (optionDialog && optionDialog->isVisible()) optionDialog->reject();
            if (checkUsbDialog) delete checkUsbDialog.data();
            auto* dialog = new CCHECKUSB_DLG(*this);
            checkUsbDialog = dialog;
            prompts::RunModal(*dialog);
            if (checkUsbDialog == dialog) delete dialog;
        }
        if (session.hidMode) {
            LogEvent("usbd", "Reconnect success");
        } else if (!session.channel.running()) {
            session.linkOpen = false;
            prompts::Message(this, kUsbDisabledMessage);
            LogEvent("usbd", "");
        }
        reconnectInProgress = 0;
    }
    OnHidRemovalNotice(*this);
}

void OnHidRemovalNotice(CQUENLARKDlg& window) {
    if (window.session.hidMode != 1) return;
    window.session.hidMode = false;
    const HidHooks& hooks = ConnectionHidHooks();
    if (hooks.stillPresent && hooks.stillPresent(window.session.hidDevicePath)) {
        window.session.hidMode = true;
        return;
    }
    prompts::Message(&window, kUsbDisabledMessage);
    LogEvent("usbd", "");
    window.Disconnect();
    window.HidOpen(99);
}

void CQUENLARKDlg::OnUsbPortsCommand() { CollectUsbSerialPorts(*this); }

std::string CQUENLARKDlg::TakeHidReply() {
    const HidHooks& hooks = ConnectionHidHooks();
    session.hidReplyText = hooks.takeReply ? hooks.takeReply() : std::string();
    return session.hidReplyText;
}

// Without HID programmer support every index leaves the HID channel without a device.
void CQUENLARKDlg::HidOpen(int index) {
    if (ConnectionHidHooks().open) ConnectionHidHooks().open(index);
}

void CQUENLARKDlg::StartDriverInstallation() {}
