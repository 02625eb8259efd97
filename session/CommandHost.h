#pragma once
#include <string>

// What WRITE and READ ask of the front end beside the page model they run on: the things only a
// window shows. Every text is bytes.
class CommandHost {
public:
    virtual ~CommandHost() = default;

    virtual void SetStatusLine(const std::string& text) = 0;
    // The hidden echo option's message boxes.
    virtual void ShowMessage(const std::string& text) = 0;
    // WRITE or READ found the connected HID programmer gone as it began: nothing reaches it, the
    // command ends with its failure, and the removal is handled as any (by the window; the command
    // line has no removal handling and ends with the failure).
    virtual void ProgrammerGone() {}
};
