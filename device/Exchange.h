#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "device/PumpMessages.h"
#include "protocol/WaitSteps.h"

// What an exchange touches: the reply text, the link state and the transports of the connection;
// plain variables and a scripted link in tests.
struct ExchangeLink {
    std::string* responseText = nullptr;
    const bool* hidMode = nullptr;
    const bool* linkOpen = nullptr;
    std::function<int(const std::string& frame)> writeSerial;  // one write of the whole frame
    std::function<int(const std::string& body)> sendHid;       // the bare body; the HID channel frames it
    std::function<void(int position)> progress;                // may be absent
    Waits waits;                                               // the session's
};

struct Reply {
    std::string raw;   // ResponseText as it was at the take
    std::string text;  // the same with every SOH and every ETX EOT pair removed
};

// The shape of every command: clear ResponseText, send, wait with progress, take and strip.
// Pages run their own sequences of these steps with their own waits.
class Exchange {
public:
    explicit Exchange(ExchangeLink link);

    // Clears ResponseText and sends `body` over the transport of hidMode: framed on the serial
    // channel, bare to the HID channel. Returns the count the transport reports (0: nothing sent).
    // A body that holds a control byte (Frames.h) is not sent at all.
    int Send(std::string_view body);
    // Writes `body` framed to the serial channel whatever hidMode says (a few pages do so).
    int SendSerial(std::string_view body);
    // Returns false when the wait ended early because the link dropped.
    bool Wait(const WaitSteps& steps);
    // Copies ResponseText, clears it, strips the copy.
    Reply Take();
    // Send, Wait, Take.
    Reply Run(std::string_view body, const WaitSteps& steps);
private:
    void SetProgress(int position);
    ExchangeLink link_;
};
