#include <QString>

#include "app/MainWindow.h"
#include "app/Prompts.h"

void CQUENLARKDlg::OnReceiveNotification() {
    const std::string chunk = TakeReceivedText(serialChannel.queue());
    // Appended before the echo box: the box's own loop dispatches later notifications, whose
    // bytes must come after these.
    ResponseText += chunk;
    // Between exchanges nothing clears the text: a flooding device would grow it without end.
    if (ResponseText.size() > kResponseTextLimit) ResponseText.erase(0, ResponseText.size() - kResponseTextLimit);
    if (messageBoxEcho == "1") prompts::Message(this, QString::fromLatin1(chunk.data(), static_cast<qsizetype>(chunk.size())));
}
