#pragma once
// What the four page commands (WriteCommand, ReadCommand, SettingsFileCommands) share.
#include <string>

#include "session/CommandHost.h"
#include "ui/pages/PageHost.h"
#include "ui/pages/PageText.h"

class QWidget;

// WRITE and READ on a window page: the main window's status line and HID removal, and message
// boxes over the page.
class PageCommandHost : public CommandHost {
public:
    PageCommandHost(QWidget& page, PageHost& host) : page_(page), host_(host) {}

    void SetStatusLine(const std::string& text) override { host_.SetStatusLine(text); }
    void ShowMessage(const std::string& text) override;
    void ProgrammerGone() override { host_.HidProgrammerGone(); }

private:
    QWidget& page_;
    PageHost& host_;
};
