#pragma once
#include <QDialog>

#include "ui/ConnectionHost.h"

class QProgressBar;

// "Checking usb drive" (139): shown after the programmer was removed; fills its bar for about a
// second, then tries the last connected port again and closes.
class UsbRecheckDialog : public QDialog {
    Q_OBJECT
public:
    explicit UsbRecheckDialog(ConnectionHost& host);

    // Dialog initialisation; runs at the first showing.
    void OnInitDialog();
    // Timer 0.
    void OnCheckTimer();

    QProgressBar* Progress() const { return progress_; }

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    ConnectionHost& host_;
    QProgressBar* progress_ = nullptr;
    bool initialised_ = false;
    int checkTimer_ = 0;
};
