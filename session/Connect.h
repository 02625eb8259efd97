#pragma once
#include <functional>
#include <optional>
#include <string>

#include "protocol/ModelTraits.h"

class ProgrammerSession;

// Set when a HID name is given or a serial open succeeds; cleared only when an open failure is
// handled. While it is set, a failed serial open still goes on to the identify exchange.
extern int portAccepted;
// The identity reply of the last attempt, framing and version code removed.
extern std::string identifyReply;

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

// The identify exchange on `port`: open (a failed open ends here unless portAccepted is set),
// identify, evaluate. `progress` (may be empty) is told the positions 0 to 79 of its waits.
// Sets the link state up to the evaluation; Identified leaves the success steps to the caller,
// LinkLost means the identified programmer's link went during the exchange.
ConnectResult IdentifyOnPort(ProgrammerSession& session, const std::string& port, const std::function<void(int)>& progress);

// IdentifyOnPort, and after Identified the link state as the window sets it: linkOpen,
// identifyDone, connectedPort, and connectedModel when the programmer's model is fixed (not a
// MIRALDOS, which may hold a PELLWIN pager, nor one without a fixed model).
ConnectResult OpenAndIdentify(ProgrammerSession& session, const std::string& port, const std::function<void(int)>& progress);
