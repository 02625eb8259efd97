/*
 * Picks a model's WRITE and READ trait rows from its descriptor and sums the waits those rows
 * prescribe. The reply tests confirm the model and the write's success against a row. A row's
 * waits are step ranges, each costing (last − first + 1) times its step length.
 */
#include "protocol/CommandTraits.h"

#include "protocol/Frames.h"
#include "protocol/NumberText.h"
#include "protocol/PagerModelDescriptor.h"

const WriteTraits& WriteTraitsOf(PagerModel model, bool pellwinViaSelection) {
    const PagerModelDescriptor& descriptor = Descriptor(model);
    // The selection row is used only when the flag is on and the descriptor has such a row.
    // Otherwise the main row is used.
    return pellwinViaSelection && descriptor.writeViaSelection ? *descriptor.writeViaSelection : *descriptor.write;
}

const ReadTraits& ReadTraitsOf(PagerModel model, bool pellwinViaSelection) {
    const PagerModelDescriptor& descriptor = Descriptor(model);
    return pellwinViaSelection && descriptor.readViaSelection ? *descriptor.readViaSelection : *descriptor.read;
}

int TotalMs(const WaitSteps& steps) {
    // Steps 2 to 5 at 100 ms come to 4 × 100 = 400. An unused range with last below first counts
    // 0.
    return steps.last < steps.first ? 0 : (steps.last - steps.first + 1) * steps.milliseconds;
}

int PrescribedWriteMs(PagerModel model, bool pellwinViaSelection, bool hid) {
    const WriteTraits& t = WriteTraitsOf(model, pellwinViaSelection);
    int total = TotalMs(hid ? t.firstWaitHid : t.firstWaitSerial);
    // The version wait is counted only on serial, as HID sends its version word with no wait.
    if (t.versionQuery && !hid) total += TotalMs(t.versionWaitSerial);
    const bool queryOverHid = hid && t.queryTransport == QueryTransport::OfHidMode;
    // The query wait takes its HID form only when the link is HID and the row's query follows the
    // transport. A SerialAlways query costs its serial wait even over HID.
    total += TotalMs(queryOverHid ? t.queryWaitHid : t.queryWaitSerial);
    if (hid) total += TotalMs(t.frame1WaitHid);
    total += TotalMs(hid ? t.frame2WaitHid : t.frame2WaitSerial);
    return total;
}

int PrescribedReadMs(PagerModel model, bool pellwinViaSelection, bool hid) {
    const ReadTraits& t = ReadTraitsOf(model, pellwinViaSelection);
    int total = TotalMs(hid ? t.preWaitHid : t.preWaitSerial);
    if (t.versionQuery) total += TotalMs(hid ? t.versionWaitHid : t.versionWaitSerial);
    if (t.serialVersionProbe) total += TotalMs(t.probeWait);
    if (hid)
        for (const WaitSteps& steps : t.readWaitsHid) total += TotalMs(steps);
    else
        total += TotalMs(t.readWaitSerial);
    total += TotalMs(t.afterModelTest) + TotalMs(t.parserCutWait) + TotalMs(t.parserFillWait) + TotalMs(t.afterParser);
    // The parsers of the Mode-carrying pages let the Mode list settle.
    for (ReadFillStep step : t.fillSteps)
        if (step == ReadFillStep::ModeSettle) total += kModeSettleMs;
    return total;
}

bool ModelConfirmed(const WriteTraits& traits, std::string_view strippedReply, std::string_view hidReply) {
    // A programmer that names itself before its answer does so over HID too.
    if (WithoutEvery(hidReply, traits.removedFromReplies).starts_with("YES")) return true;
    const std::string reply = WithoutEvery(strippedReply, traits.removedFromReplies);
    // Only the serial reply honours `yesAt`. With Ends, "OK YES" confirms and "YES OK" does not.
    return traits.yesAt == YesAt::Begins ? reply.starts_with("YES") : reply.ends_with("YES");
}

bool WriteSucceeded(const WriteTraits& traits, std::string_view strippedReply, std::string_view hidReply) {
    // The HID reply must equal "SUCCESS" as taken, with nothing removed. The serial reply must
    // equal it once the row's word is removed.
    return hidReply == "SUCCESS" || WithoutEvery(strippedReply, traits.removedFromReplies) == "SUCCESS";
}
