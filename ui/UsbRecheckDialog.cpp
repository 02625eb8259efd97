/*
 * Runs the "Checking usb drive" dialog. At the first showing OnInitDialog resets the bar and
 * starts one timer. When that timer fires, OnCheckTimer steps the bar through the session's wait.
 * It then asks the host to connect to the last connected port, but only if identification is done
 * and no exchange runs, and finally rejects the dialog. OK and Cancel are hidden but still wired.
 */
#include "ui/UsbRecheckDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimerEvent>

#include "ui/DialogLayout.h"
#include "protocol/LinkWaits.h"
#include "session/ProgrammerSession.h"
#include "session/StepBar.h"

UsbRecheckDialog::UsbRecheckDialog(ConnectionHost& host) : QDialog(host.DialogParent()), host_(host) {
    setObjectName(IdName(ids::kUsbRecheckDialog));
    setWindowTitle(QStringLiteral("::: QUENLARK Checking usb drive :::"));
    DialogLayout layout(this);
    auto* first = layout.Static(0, QStringLiteral("Checking usb drive."), 70, 9, 135, 9);
    auto* second = layout.Static(0, QStringLiteral("Please wait a moment."), 65, 19, 140, 9);
    first->adjustSize();
    second->adjustSize();
    progress_ = layout.Progress(ids::usbRecheck::kProgress, 10, 32, 185, 10);
    auto* ok = layout.Button(ids::kOk, QStringLiteral("OK"), 0, 0, 1, 1);
    auto* cancel = layout.Button(ids::kCancel, QStringLiteral("Cancel"), 0, 0, 1, 1);
    ok->hide();
    cancel->hide();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(layout.X(205), layout.Y(52));
}

void UsbRecheckDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The flag keeps a later showing from restarting the bar and the timer.
    if (!initialised_) OnInitDialog();
}

void UsbRecheckDialog::OnInitDialog() {
    initialised_ = true;
    progress_->setRange(0, 100);
    progress_->setValue(0);
    // Any running timer is killed first, so two never run together.
    if (checkTimer_) killTimer(checkTimer_);
    checkTimer_ = startTimer(kReconnectWaits.recheckStartMs, Qt::PreciseTimer);
}

void UsbRecheckDialog::timerEvent(QTimerEvent* event) {
    if (checkTimer_ && event->timerId() == checkTimer_)
        OnCheckTimer();
    else
        QDialog::timerEvent(event);
}

void UsbRecheckDialog::OnCheckTimer() {
    // The timer serves once: it is killed before the bar is stepped, so it cannot fire again
    // during that wait.
    if (checkTimer_) killTimer(checkTimer_);
    checkTimer_ = 0;
    StepBar(host_.Session().Waiting(), kReconnectWaits.recheckBar, [this](int position) { progress_->setValue(position); });
    const ProgrammerSession& session = host_.Session();
    if (session.IdentifyDone() && !session.Busy().Runs(BusyTask::Exchange)) host_.ConnectToPort(session.ConnectedPort());
    // The dialog closes with reject whether or not a reconnection was asked for.
    reject();
}
