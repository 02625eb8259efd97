/*
 * Supplies the connect routine's shared pieces: the log word, the failure text and the HID name
 * test. DecideAfterIdentify maps each ConnectOutcome to an AfterIdentify step. ModelToTake then
 * takes the user's choice for AskModel, or the identified model otherwise.
 */
#include "session/Connect.h"

#include "protocol/Identify.h"

std::string IdentifiedWord(const ConnectResult& result) {
    return result.model ? std::string(ModelWord(*result.model)) : std::string(kQuenlark);
}

std::string UnrecognisedReplyError(const std::string& port) { return "ERROR : <!> " + port + " - Please confirm 'Port'"; }

// A prefix test: any name starting with "HID" passes, and a name shorter than three characters
// never does.
bool IsHidName(const std::string& port) { return port.compare(0, 3, "HID") == 0; }

IdentifyDecision DecideAfterIdentify(const ConnectResult& result) {
    IdentifyDecision decision;
    decision.model = result.model;
    switch (result.outcome) {
        case ConnectOutcome::OpenFailed: decision.next = AfterIdentify::OpenFailed; break;
        case ConnectOutcome::Unrecognised: decision.next = AfterIdentify::Unrecognised; break;
        case ConnectOutcome::LinkLost:
        case ConnectOutcome::Identified:
            // LinkLost is handled as Identified and only sets linkLost as well.
            decision.next = result.model && *result.model != PagerModel::Miraldos ? AfterIdentify::ShowModel : AfterIdentify::AskModel;
            decision.linkLost = result.outcome == ConnectOutcome::LinkLost;
            break;
    }
    return decision;
}

std::optional<PagerModel> ModelToTake(const IdentifyDecision& decision, std::optional<PagerModel> chosen) {
    return decision.next == AfterIdentify::AskModel ? chosen : decision.model;
}
