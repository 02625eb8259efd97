#include <QString>

#include "app/MainWindow.h"
#include "app/Prompts.h"

void CQUENLARKDlg::OnReceiveNotification() {
    // Taken into the reply text before the echo box: the box's own loop dispatches later
    // notifications, whose bytes must come after these.
    const std::string chunk = session.TakeReceived();
    // One echo box at a time: a device that keeps sending would otherwise stack a box per run,
    // each inside the last, until the stack runs out. Runs that arrive meanwhile are not echoed;
    // they reach the reply text all the same.
    if (!session.echoReceived || echoBoxShown) return;
    echoBoxShown = true;
    prompts::Message(this, QString::fromLatin1(chunk.data(), static_cast<qsizetype>(chunk.size())));
    echoBoxShown = false;
}
