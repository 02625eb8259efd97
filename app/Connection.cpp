// Connection control: the Connection, Disconnect and Reconnect buttons, the connect routine and the
// reaction to a removed programmer.
#include <QPushButton>

#include "app/MainWindow.h"
#include "app/Prompts.h"
#include "log/ActivityLog.h"
#include "pager/PagerPage.h"

void CQUENLARKDlg::Disconnect() {
    serialChannel.close();
    LogEvent("disc", "");
    Control(1000)->setEnabled(false);
    Control(1001)->setEnabled(false);
    Control(1003)->setEnabled(true);
    SetStatusLine("");
    ShowPageOf("");
    if (idlePage) idlePage->ShowLogLine(QString());
}

void CQUENLARKDlg::OnDisconnectButton() { Disconnect(); }

void CQUENLARKDlg::OnConnection() {
    LogEvent("conn", "");
    if (portCheckDialog) delete portCheckDialog.data();
    RunPortCheckDialog();
}

void CQUENLARKDlg::OnReconnect() {
    LogEvent("reco", "");
    serialChannel.close();
    ShowPageOf("");
    if (idlePage) idlePage->ShowLogLine(QString());
    Control(1000)->setEnabled(false);
    Control(1001)->setEnabled(false);
    if (portCheckDialog) delete portCheckDialog.data();
    RunPortCheckDialog();
}

// Until the port check dialog exists, Connection stays enabled and nothing opens.
void CQUENLARKDlg::RunPortCheckDialog() {}

void CQUENLARKDlg::ConnectToPort(const std::string&) {}

void CQUENLARKDlg::OnSerialDeviceGone() { qDebug("serial device gone"); }

// No HID programmer support yet: every index leaves the HID channel without a device.
void CQUENLARKDlg::HidOpen(int) {}

void CQUENLARKDlg::StartDriverInstallation() {}
