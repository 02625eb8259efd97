#pragma once
#include <string>

class ProgrammerSession;
class QWidget;

// What a page asks of the window that hosts it. Pages reach the link and the window's own controls
// only through this, never through the window's class.
class PageHost {
public:
    virtual ~PageHost() = default;

    // The connection to the programmer and the state of its link.
    virtual ProgrammerSession& Session() = 0;
    // The window that message boxes and file dialogs of the page belong to.
    virtual QWidget* DialogParent() = 0;

    // While the link is open, an exchange locks the window's connection buttons for its length;
    // unlocked, Disconnect and Reconnect work and Connection does not.
    virtual void LockConnectionButtons(bool locked) = 0;
    virtual void SetStatusLine(const std::string& text) = 0;
    virtual void Disconnect() = 0;
    // The connected HID programmer was found gone: handled as a removal once the command is over.
    virtual void HidProgrammerGone() {}
    virtual void CloseMainWindow() = 0;
};
