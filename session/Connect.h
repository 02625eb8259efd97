#pragma once
#include <functional>
#include <optional>
#include <string>

#include "protocol/ModelTraits.h"

// The scan lists at most this many HID programmers (HID1 to HID98); any more are left out with a
// warning.
inline constexpr int kHidMaxListed = 98;

// "HID" and a decimal number in the HID device list, such as HID1.
bool IsHidName(const std::string& port);

// The failure texts of the connect routine, shown and logged ("pfai") alike.
inline constexpr const char* kPortOpenError = "ERROR : <!> Port Open Error.";
inline constexpr const char* kUsbDisabledError = "ERROR : <!> Port Open Error. - USB has been disabled.";
std::string UnrecognisedReplyError(const std::string& port);

enum class ConnectOutcome { OpenFailed, Unrecognised, Identified, LinkLost };

struct ConnectResult {
    ConnectOutcome outcome = ConnectOutcome::OpenFailed;
    // The identified programmer's model; none unless identified, and none for a programmer without a
    // fixed model (it answers "QUENLARK"), whose model the user chooses.
    std::optional<PagerModel> model;
    std::string versionCode;
};

// The word the programmer named itself with, for the log: the model's, or "QUENLARK".
std::string IdentifiedWord(const ConnectResult& result);

// What follows an identify reply. The window and the command line both act on it, so that a
// programmer is taken for the same model on either.
enum class AfterIdentify {
    OpenFailed,    // the port did not open: report it, the connection ends
    Unrecognised,  // no programmer's word in the reply: close the port and report
    ShowModel,     // a programmer of a fixed model: its page
    AskModel,      // a MIRALDOS (it may hold a PELLWIN pager) or one without a fixed model: the user chooses
};

struct IdentifyDecision {
    AfterIdentify next = AfterIdentify::OpenFailed;
    // The identified programmer's model (ShowModel: the page's; AskModel: MIRALDOS or none).
    std::optional<PagerModel> model;
    // Identified, but the link went during the exchange. The command line ends at once; the
    // window runs its success steps first and finds the loss again in CompleteConnection.
    bool linkLost = false;
};

IdentifyDecision DecideAfterIdentify(const ConnectResult& result);

// Only for ShowModel or AskModel: the model the pages work as, `chosen` by the user when asked
// (ignored for ShowModel).
std::optional<PagerModel> ModelToTake(const IdentifyDecision& decision, std::optional<PagerModel> chosen);

// The connect routine's operations (identify on a port, take the model, complete, drop the link)
// are the session's own: ProgrammerSession.h.
