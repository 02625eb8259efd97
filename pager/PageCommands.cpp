#include "pager/PageCommands.h"

#include <QComboBox>

#include "app/Connection.h"

std::string TakeHidReply(CQUENLARKDlg& window) {
    const HidHooks& hooks = ConnectionHidHooks();
    window.HidReplyText = hooks.takeReply ? hooks.takeReply() : std::string();
    return window.HidReplyText;
}

void SelectEntry(QComboBox* list, const std::string& text) {
    list->setCurrentIndex(text.empty() ? -1 : list->findText(PageText(text)));
}

std::string StatusLineWithVersion(const CQUENLARKDlg& window) {
    return window.connectedPort + " connect / mode : " + window.connectedModel + " [" + window.versionCode + "]";
}
