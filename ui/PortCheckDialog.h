#pragma once
#include <QDialog>
#include <QPixmap>
#include <QPushButton>
#include <array>
#include <string>

#include "session/PortSearch.h"
#include "ui/ConnectionHost.h"

class QLineEdit;
class QListWidget;
class QProgressBar;
class QTableWidget;

// The Port search button: drawn with one image when up, the other when pressed or disabled.
class BitmapButton : public QPushButton {
    Q_OBJECT
public:
    BitmapButton(const QString& text, QWidget* parent);
    void LoadBitmaps(const QString& upImage, const QString& downImage);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap up_;
    QPixmap down_;
};

// The port check dialog (134): searches the ports, lists what answered and hands the ticked port
// to its host's ConnectToPort (the main window's, which moves this dialog's bar meanwhile).
class PortCheckDialog : public QDialog, public PortSearchSink {
    Q_OBJECT
public:
    explicit PortCheckDialog(ConnectionHost& host);
    ~PortCheckDialog() override;

    // Dialog initialisation; runs at the first showing. Tests that never show the dialog call it.
    void OnInitDialog();

    // Handlers.
    void OnPortSearch();       // button 1000
    void OnConnectionButton(); // button 1034
    void RunSearch();          // timer 3
    void OnStatusTimer(int id);// timers 0, 1, 2

    // Used by the search, the HID scan and ConnectToPort.
    void AddPortRow(const std::string& probeText, const std::string& portName) override;
    void DeleteAllRows();
    void SetProgress(int position) override;
    // Every search starts with this: its rows are numbered from 1.
    void ClearPortRows() override {
        DeleteAllRows();
        portRowCount_ = 0;
    }
    void EndConnection() override;
    void ShowMessage(const QString& text);
    // Connection and Port search enabled again, the status line back to "Ready to connect".
    void ReturnToReady();

    // Timers by their ids 0..3; each is one-shot (its handler kills it first).
    void ArmTimer(int id, int milliseconds);
    void KillTimer(int id);
    bool TimerArmed(int id) const { return timerIds_[id] != 0; }

    // Controls, for the main window and tests.
    QLineEdit* StatusLine() const { return status_; }
    QTableWidget* PortList() const { return list_; }
    QListWidget* MessageLine() const { return message_; }
    QProgressBar* Progress() const { return progress_; }
    QPushButton* ConnectionButton() const { return connection_; }
    QPushButton* PortSearchButton() const { return search_; }
    // The tick of a port list row.
    bool RowTicked(int row) const;
    void SetRowTicked(int row, bool ticked);

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ConnectionHost& host_;
    QLineEdit* status_ = nullptr;
    BitmapButton* search_ = nullptr;
    QTableWidget* list_ = nullptr;
    QListWidget* message_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* connection_ = nullptr;
    bool initialised_ = false;
    std::array<int, 4> timerIds_{};
    // The next status timer starts its text afresh instead of adding a dot.
    bool statusRestart_ = false;
    // The port of the ticked row, once Connection was pressed.
    std::string chosenPort_;
    int portRowCount_ = 0;  // rows the running search has listed
};
