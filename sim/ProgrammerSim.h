#pragma once
#include <optional>
#include <string>

#include "protocol/ModelTraits.h"
#include "protocol/WriteFrames.h"

// How the simulated programmer behaves: its model, the pager in its cradle and the faults asked for.
struct SimOptions {
    std::string programmerWord = "TORVEK";  // MIRALDOS, TORVEK, PELLWIN, ZUNOVEX or QUENLARK
    PagerModel pager = PagerModel::Torvek;
    std::string version = "V-10";
    std::string wrongModel;  // a pager of another model: READ leads with it, model queries match only it
    bool silent = false;
    bool noSoh = false;
    bool nul = false;
    bool successExtra = false;
    bool split = false;
    int unplugAfter = -1;  // frames; -1 never
    int floodAfter = -1;   // frames, then bytes as fast as the line takes them; -1 never
};

// The programmer's answers, frame body in, reply body out (nothing for frames it does not answer).
// It keeps the pager's settings so that READ returns what WRITE stored.
class ProgrammerSim {
public:
    explicit ProgrammerSim(SimOptions options);

    std::optional<std::string> Answer(const std::string& body);
    // The reply body framed as it goes on the wire, faults applied (no SOH, a NUL inside).
    std::string Wire(const std::string& replyBody) const;

    const WireFields& stored() const { return stored_; }
    const SimOptions& options() const { return options_; }

private:
    bool OldFirmware() const;

    SimOptions options_;
    WireFields stored_;
};

// Splits a received byte stream into frame bodies (SOH .. ETX EOT); what is not yet complete
// stays in `pending`, bytes before an SOH are dropped.
std::optional<std::string> NextFrameBody(std::string& pending);
