/*
 * Simulates the programmer's side of the link. Answer maps each frame body to a reply body, or to
 * none, and keeps the pager's settings in stored_ so that a READ returns what an accepted frame 2
 * stored. Wire frames a reply and applies the faults asked for in the options, and NextFrameBody
 * cuts an incoming byte stream into bodies for Answer. The constructor seeds stored_ with factory
 * settings, without location and voice for an older firmware generation.
 */
#include "sim/ProgrammerSim.h"

#include "protocol/Frames.h"
#include "protocol/PagerModelDescriptor.h"
#include "protocol/ReadReply.h"

namespace {

// A pager fresh from the factory: derived capcodes of Base ID 008, pager 1, "+8".
WireFields FactorySettings(PagerModel pager, bool oldFirmware) {
    WireFields f;
    f.capcodes = {"0089984", "0080008", "0080000", "0089992", "0089952", "0089960", "0088000"};
    f.baud = "5";
    f.frequency = "4575750";
    f.serialNumber = "00000001";
    f.multiple = "8";
    f.alert = "VBL";
    f.alertTime = "008";
    f.location = "0000000001";
    const ModelTraits& traits = TraitsOf(pager);
    if (traits.hasMode) {
        f.mode = "HME";
        f.increase = "1";
    }
    if (traits.hasVoice) f.voice = "1";
    // A pager behind an older programmer keeps neither location nor voice.
    if (Descriptor(pager).frame2ByFirmware && oldFirmware) {
        f.location.clear();
        f.voice.clear();
    }
    return f;
}

}  // namespace

ProgrammerSim::ProgrammerSim(SimOptions options) : options_(std::move(options)) {
    stored_ = FactorySettings(options_.pager, OldFirmware());
}

bool ProgrammerSim::OldFirmware() const {
    // A TORVEK programmer never counts as old, whatever its version code; every other model is old
    // when its version falls in the old firmware generation.
    return options_.programmerWord != "TORVEK" && FirmwareGenerationOf(options_.version) == FirmwareGeneration::Old;
}

std::optional<std::string> ProgrammerSim::Answer(const std::string& body) {
    const std::string pagerWord(TraitsOf(options_.pager).word);
    if (body == kIdentifyBody || body == kVersionQueryBody) return options_.programmerWord + options_.version;

    if (body == kReadBody) {
        std::string reply = ComposeReadReply(options_.pager, stored_);
        // The reply's first pagerWord.size() characters are replaced by the wrong model's word, so
        // a READ leads with that word and keeps the rest of the reply.
        if (!options_.wrongModel.empty()) reply = options_.wrongModel + reply.substr(pagerWord.size());
        return reply;
    }

    // A model query is a word followed by '?': the body "TORVEK?" gives the word "TORVEK".
    if (!body.empty() && body.back() == '?') {
        const std::string word = body.substr(0, body.size() - 1);
        const bool yes = options_.wrongModel.empty() ? (word == options_.programmerWord || word == pagerWord)
                                                     : word == options_.wrongModel;
        if (!yes) return std::string("NO");
        // The TORVEK programmer names itself before its answer.
        return options_.programmerWord == "TORVEK" ? std::string("TORVEKYES") : std::string("YES");
    }

    if (body.starts_with("C1")) {
        // Frame 1 changes stored_ at once, before any frame 2 arrives.
        ParseWriteFrame1Body(body, stored_);
        return std::nullopt;  // frame 1 is not answered
    }

    if (body.starts_with("C7")) {
        // Frame 2 is parsed into a copy, so a refused frame leaves stored_ as it was.
        WireFields next = stored_;
        bool ok = ParseWriteFrame2Body(options_.pager, body, next);
        // An older MIRALDOS programmer takes frame 2 only without L and V, a newer one only with them.
        if (ok && Descriptor(options_.pager).frame2ByFirmware) ok = OldFirmware() == next.location.empty();
        if (!ok) return std::string("ERROR");
        stored_ = next;
        // successExtra adds one character, so the reply no longer equals SUCCESS.
        return std::string(options_.successExtra ? "SUCCESS!" : "SUCCESS");
    }
    // Any other body, an empty one included, gets ERROR.
    return std::string("ERROR");
}

std::string ProgrammerSim::Wire(const std::string& replyBody) const {
    std::string body = replyBody;
    // The NUL goes into the middle of the body before framing: for a 7-byte body, at index 3.
    if (options_.nul) body.insert(body.size() / 2, 1, '\0');
    std::string wire = Frame("");  // SOH ETX EOT around the body, built byte-wise for the NUL
    // Inserting at index 1 puts the body after the SOH and before the closing ETX EOT.
    wire.insert(1, body);
    // noSoh removes only the leading SOH; ETX EOT stay at the end.
    if (options_.noSoh) wire.erase(0, 1);
    return wire;
}

std::optional<std::string> NextFrameBody(std::string& pending) {
    const std::size_t start = pending.find(kSOH);
    // Without an SOH nothing in the buffer can start a frame, so all of it is dropped.
    if (start == std::string::npos) {
        pending.clear();
        return std::nullopt;
    }
    // The end mark is searched for only after the SOH.
    const std::size_t end = pending.find(std::string{kETX, kEOT}, start + 1);
    if (end == std::string::npos) {
        // An incomplete frame keeps its SOH and what follows for the next call; only the bytes
        // before the SOH go.
        pending.erase(0, start);
        return std::nullopt;
    }
    std::string body = pending.substr(start + 1, end - start - 1);
    // Removes the frame and its two end bytes; a further frame in the buffer waits for the next
    // call.
    pending.erase(0, end + 2);
    return body;
}
