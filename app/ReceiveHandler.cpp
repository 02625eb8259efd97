#include <QString>

#include "app/MainWindow.h"
#include "app/Prompts.h"

void CQUENLARKDlg::OnReceiveNotification() {
    // Taken into the reply text before the echo box: the box's own loop dispatches later
    // notifications, whose bytes must come after these.
    const std::string chunk = session.TakeReceived();
    if (session.echoReceived) prompts::Message(this, QString::fromLatin1(chunk.data(), static_cast<qsizetype>(chunk.size())));
}
