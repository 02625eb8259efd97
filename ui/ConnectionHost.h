#pragma once
#include <string>

class ProgrammerSession;
class QWidget;

// What the port check and the "Checking usb drive" dialogs ask of the window that opens them: the
// session they search and connect with, and the window's own connect and disconnect, which set its
// buttons, pages and messages too. The dialogs know no more of the window than this.
class ConnectionHost {
public:
    virtual ProgrammerSession& Session() = 0;
    // The dialogs' parent window.
    virtual QWidget* DialogParent() = 0;
    virtual void ConnectToPort(const std::string& port) = 0;
    virtual void Disconnect() = 0;

protected:
    ~ConnectionHost() = default;
};
