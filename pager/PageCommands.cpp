/*
 * Helpers the page commands share: an Exchange bound to the main window's serial or HID channel
 * and progress bar, taking the HID reply, moving text between controls and bytes, selecting list
 * entries, and the version status line.
 */
#include "pager/PageCommands.h"

#include <QComboBox>
#include <QProgressBar>

#include "app/Connection.h"

Exchange PageExchange(CQUENLARKDlg& window, QProgressBar* progress) {
    ExchangeLink link;
    link.responseText = &window.ResponseText;
    link.hidMode = &window.hidMode;
    link.linkOpen = &window.linkOpen;
    // The lambda holds a reference to window, so the Exchange must not outlive the main window.
    link.writeSerial = [&window](const std::string& frame) { return window.serialChannel.write(frame); };
    link.sendHid = [](const std::string& body) { return HidSendBody(body); };
    // Without a progress bar, link.progress stays empty.
    if (progress) link.progress = [progress](int position) { progress->setValue(position); };
    return Exchange(std::move(link));
}

std::string TakeHidReply(CQUENLARKDlg& window) {
    const HidHooks& hooks = ConnectionHidHooks();
    // When no takeReply hook is set, HidReplyText is reset to empty rather than keeping the last
    // reply.
    window.HidReplyText = hooks.takeReply ? hooks.takeReply() : std::string();
    return window.HidReplyText;
}

std::string PageBytes(QStringView text) {
    std::string bytes;
    bytes.reserve(std::size_t(text.size()));
    for (qsizetype at = 0; at < text.size();) {
        // A character up to U+00FF becomes its one byte ("é" gives 0xE9). A run of higher
        // characters is converted in one piece, so a surrogate pair stays together in its UTF-8
        // bytes.
        if (text[at].unicode() <= 0xFF) {
            bytes += char(text[at++].unicode());
            continue;
        }
        qsizetype end = at;
        while (end < text.size() && text[end].unicode() > 0xFF) ++end;
        const QByteArray utf8 = text.mid(at, end - at).toUtf8();
        bytes.append(utf8.constData(), std::size_t(utf8.size()));
        at = end;
    }
    return bytes;
}

void SelectEntry(QComboBox* list, const std::string& text) {
    // findText gives -1 for an unknown text, and -1 clears the selection just as the empty text
    // does.
    list->setCurrentIndex(text.empty() ? -1 : list->findText(PageText(text)));
}

std::string StatusLineWithVersion(const CQUENLARKDlg& window) {
    return window.connectedPort + " connect / mode : " + window.connectedModel + " [" + window.versionCode + "]";
}
