// One WRITE for the four models; what differs is the row of WriteTraitsOf.
#include "session/WriteSequence.h"

#include "device/Exchange.h"
#include "protocol/Checks.h"
#include "protocol/CommandTraits.h"
#include "protocol/Frames.h"
#include "protocol/Identify.h"
#include "protocol/WriteFrames.h"
#include "session/ActivityLog.h"
#include "session/HidScan.h"

namespace {

// What WRITE says when the page's texts cannot go into the frames: a list without an entry selected
// (a READ can leave one so) or, past the checks, a text with a control byte.
std::string UnsendableMessage(const WireFieldsResult& result) {
    if (!result.listWithoutCode.empty()) return "Please select '" + std::string(result.listWithoutCode) + "'.";
    return ControlByteMessage(result.fieldWithControlByte);
}

}  // namespace

WriteResult RunWrite(ProgrammerSession& session, PageModel& page, CommandHost& host) {
    const PagerModel model = page.Model();
    const WriteTraits& traits = WriteTraitsOf(model, session.PellwinViaSelection());
    const bool hid = session.HidMode();
    Exchange link = session.MakeExchange([&page](int position) { page.SetProgress(position); });
    auto runs = [&session](LinkRule rule) { return rule == LinkRule::Always || session.LinkOpen(); };
    auto show = [&page](WriteOutcome outcome, std::string message) {
        page.ShowLogLine(message);
        return WriteResult{outcome, std::move(message)};
    };
    auto fail = [&](WriteOutcome outcome, const FailureTexts& texts) {
        WriteResult failed = show(outcome, std::string(texts.logLine));
        session.Log().Write("writ", std::string(texts.detail));
        return failed;
    };

    BusyState::Hold exchange;
    // Steps 1 to 19; every return goes on to step 20.
    auto steps = [&]() -> WriteResult {
        page.ClearLog();
        page.SetPageEnabled(false);
        if (hid && !session.OpenConnectedHid()) host.ProgrammerGone();
        if (traits.holdsExchangeBusy) exchange = session.Busy().Start(BusyTask::Exchange);
        session.Log().Write("writ", "write satart");

        page.SetProgress(0);
        if (runs(traits.firstWaitRule)) link.Wait(hid ? traits.firstWaitHid : traits.firstWaitSerial);

        PagerSettings settings = page.ReadSettings();

        FirmwareGeneration generation = FirmwareGeneration::Current;
        if (traits.versionQuery) {
            // Over HID the version step sends nothing, as READ's does: its answer was never waited
            // for, so when its frame left before the model query replaced it, the two answers ran
            // together ("MIRALDOSV-10YES") and the query failed. The version stays empty either way.
            if (!hid) {
                link.Send(kVersionQueryBody);
                link.Wait(traits.versionWaitSerial);
            }
            session.TakeVersionFromReply();
            generation = FirmwareGenerationOf(session.VersionCode());
        }

        // The checks read S and L as the page holds them: the padding that the frame adds makes
        // their presence and length checks pass, so only their characters are judged.
        if (std::optional<std::string> failure = Validate(model, CheckAction::Write, page.ReadSettings()))
            return show(WriteOutcome::CheckFailed, std::move(*failure));
        const WireFieldsResult checked = ToWireFields(model, settings, session.Access());
        if (!checked.fields) return show(WriteOutcome::CheckFailed, UnsendableMessage(checked));

        std::string hidReply;
        if (runs(traits.queryRule)) {
            const bool overHid = hid && traits.queryTransport == QueryTransport::OfHidMode;
            const std::string word =
                traits.queryWord == QueryWord::Miraldos ? std::string("MIRALDOS") : ConnectedModelWord(session);
            if (overHid)
                link.Send(std::string(ModelWord(model)) + "?");
            else if (traits.queryTransport == QueryTransport::SerialAlways)
                link.SendSerial(word + "?");
            else
                link.Send(word + "?");
            link.Wait(overHid ? traits.queryWaitHid : traits.queryWaitSerial);
            if (overHid && traits.queryTakesHid) hidReply = session.TakeHidReply();
        }
        if (!ModelConfirmed(traits, link.Take().text, hidReply)) return fail(WriteOutcome::NotConfirmed, traits.notConfirmed);

        if (traits.setsStatusLine) host.SetStatusLine(StatusLineWithVersion(session));

        settings.capcodes = page.ReadSettings().capcodes;
        const WireFieldsResult wire = ToWireFields(model, settings, session.Access());
        if (!wire.fields) return show(WriteOutcome::CheckFailed, UnsendableMessage(wire));

        hidReply.clear();
        if (runs(traits.framesRule)) {
            link.Send(WriteFrame1Body(*wire.fields));
            if (hid) link.Wait(traits.frame1WaitHid);
        }
        // The link can drop during the HID wait between the frames.
        if (runs(traits.framesRule)) {
            link.Send(WriteFrame2Body(Frame2LayoutOf(model, generation), *wire.fields));
            link.Wait(hid ? traits.frame2WaitHid : traits.frame2WaitSerial);
            if (hid && traits.frame2TakesHid) hidReply = session.TakeHidReply();
        }
        if (!WriteSucceeded(traits, link.Take().text, hidReply)) return fail(WriteOutcome::NoSuccess, traits.noSuccess);

        session.Log().Write("writ", "Successfully Write");
        WriteResult written = show(WriteOutcome::Written, "Successfully Write");

        // The next pager: its number and Base ID from capcode 2 as written, then plus one.
        page.MoveToNextPager(traits.nextPager(page.ReadSettings()), traits.advancesWriteCounter);
        return written;
    };
    const WriteResult result = steps();

    page.SetPageEnabled(true);
    page.RunAfterWrite();
    page.SetProgress(100);
    exchange.Release();
    session.Hid().Release();
    return result;
}
