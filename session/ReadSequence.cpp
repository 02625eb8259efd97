// One READ for every model; the waits and the order in which the page is filled come from the
// model's row (ReadTraitsOf). The fill stays interleaved with its waits: the page's own rules run in between.
#include "session/ReadSequence.h"

#include "device/Exchange.h"
#include "device/PumpMessages.h"
#include "protocol/CommandTraits.h"
#include "protocol/Frames.h"
#include "protocol/Identify.h"
#include "session/ActivityLog.h"
#include "session/HidScan.h"

namespace {

// An empty reply, a data error and a success all count as this model answering, so the post-test
// wait still runs for them; any other outcome, such as WrongModel, skips it.
bool ModelTestPassed(ReadOutcome outcome) {
    return outcome == ReadOutcome::Empty || outcome == ReadOutcome::DataError || outcome == ReadOutcome::Success;
}

// Walks the row's fill steps in order, so the page's own rules (mode enabling, mode routine) run
// between the fills and waits. Capcodes, the rest and the mode are taken as present; Base ID and
// pager number are set only when the reply held them, and a missing voice message becomes empty.
void Fill(const ReadTraits& traits, ProgrammerSession& session, const PageUpdate& update, Exchange& link,
          PageModel& page, CommandHost& host) {
    // Capcode `number` comes from index number - 1; without capcode 2 the boxes 1, 3, 4, 5, 6 and
    // 7 are set, leaving 2 for a later Capcode2 step.
    auto setCapcodes = [&](bool withCapcode2) {
        for (int number = 1; number <= 7; ++number)
            if (number != 2 || withCapcode2) page.SetCapcode(number, *update.capcodes[size_t(number - 1)]);
    };
    auto setRest = [&] {
        page.SetField(PageField::BaudRate, *update.baudRate);
        page.SetField(PageField::Frequency, *update.frequency);
        page.SetField(PageField::SerialNumber, *update.serialNumber);
        page.SetField(PageField::Multiple, *update.multiple);
        page.SetField(PageField::Alert, *update.alert);
        page.SetField(PageField::AlertTime, *update.alertTime);
        page.SetField(PageField::LocationNumber, *update.locationNumber);
    };
    for (ReadFillStep step : traits.fillSteps) {
        switch (step) {
        case ReadFillStep::StatusLine:
            // A row may list the step yet not set the status line.
            if (traits.setsStatusLine) host.SetStatusLine(StatusLineWithVersion(session));
            break;
        case ReadFillStep::Capcodes: setCapcodes(true); break;
        case ReadFillStep::CapcodesButSecond: setCapcodes(false); break;
        case ReadFillStep::Capcode2: page.SetCapcode(2, *update.capcodes[1]); break;
        case ReadFillStep::BaseId:
            if (update.baseId) page.SetField(PageField::BaseId, *update.baseId);
            break;
        case ReadFillStep::PagerNumber:
            if (update.pagerNumber) page.SetField(PageField::PagerNumber, *update.pagerNumber);
            break;
        case ReadFillStep::Rest: setRest(); break;
        case ReadFillStep::VoiceMessage:
            page.SetField(PageField::VoiceMessage, update.voiceMessage.value_or(std::string()));
            break;
        // This wait goes through the exchange and moves the bar; ModeSettle below waits on the
        // session with no bar.
        case ReadFillStep::FillWait: link.Wait(traits.parserFillWait); break;
        case ReadFillStep::ModeWithItsBaseIdList: page.SelectModeWithItsBaseIdList(*update.systemMode); break;
        case ReadFillStep::Mode: page.SetField(PageField::Mode, *update.systemMode); break;
        case ReadFillStep::ModeSettle: session.Wait(kModeSettleMs); break;
        case ReadFillStep::ReadFillingOn: page.SetReadFilling(true); break;
        // While readFilling holds: no Multiple enabled and no CAPCODE box rule from here.
        case ReadFillStep::ModeEnabling: page.ApplyModeEnabling(); break;
        case ReadFillStep::ModeRoutine: page.RunModeRoutine(); break;
        case ReadFillStep::LockBaseIdAndPagerNumber: page.LockBaseIdAndPagerNumber(); break;
        }
    }
}

}  // namespace

// Has no early return, so every path reaches the restore steps at the end: the page enabled again,
// the bar at 100, the busy hold and the HID device released.
ReadResult RunRead(ProgrammerSession& session, PageModel& page, CommandHost& host) {
    const PagerModel model = page.Model();
    const ReadTraits& traits = ReadTraitsOf(model, session.PellwinViaSelection());
    const bool hid = session.HidMode();
    Exchange link = session.MakeExchange([&page](int position) { page.SetProgress(position); });

    page.ClearLog();
    page.SetPageEnabled(false);
    // A gone programmer is reported, but the read still goes on through its steps.
    if (hid && !session.OpenConnectedHid()) host.ProgrammerGone();
    // Empty unless the row holds the exchange busy; released near the end.
    BusyState::Hold exchange;
    if (traits.holdsExchangeBusy) exchange = session.Busy().Start(BusyTask::Exchange);
    session.Log().Write("read", "read start");
    session.ClearReply();
    page.SetProgress(0);

    if (session.LinkOpen()) link.Wait(hid ? traits.preWaitHid : traits.preWaitSerial);
    if (traits.versionQuery) {
        // Over HID nothing is sent; only the wait runs before the version is taken and the reply
        // text cleared.
        if (!hid) link.Send(kVersionQueryBody);
        link.Wait(hid ? traits.versionWaitHid : traits.versionWaitSerial);
        session.TakeVersionFromReply();
    }
    // Always over serial, whatever the mode; its reply is discarded so it cannot mix into the read
    // reply.
    if (traits.serialVersionProbe) {
        link.SendSerial(kVersionQueryBody);
        link.Wait(traits.probeWait);
        session.ClearReply();
    }

    const bool readRuns = traits.readRule == LinkRule::Always || session.LinkOpen();
    std::string accumulator;
    if (readRuns) {
        link.Send(kReadBody);
        if (hid) {
            for (const WaitSteps& steps : traits.readWaitsHid) {
                // An empty range is skipped, so no HID reply is taken for it.
                if (steps.last < steps.first) continue;
                link.Wait(steps);
                // Each wait's HID reply is appended, and the pieces together form the accumulated
                // reply.
                accumulator += session.TakeHidReply();
            }
        } else {
            link.Wait(traits.readWaitSerial);
        }
    }
    // A copy, since ReplyText refers to the text that the next line clears.
    const std::string reply = session.ReplyText();
    session.ClearReply();

    ReadResult result = ParseReadReply(model, reply, accumulator, session.Access());
    if (ModelTestPassed(result.outcome)) link.Wait(traits.afterModelTest);
    // Only a reply that held data is logged, since Empty is excluded.
    if (hid && traits.logsHidReload && ModelTestPassed(result.outcome) && result.outcome != ReadOutcome::Empty)
        session.Log().Write("read", "ReLoad : " + WithoutEvery(accumulator, ConnectedModelWord(session)));

    // The parser: on the Mode-carrying pages only while the link is open.
    const bool parserRuns = traits.readRule == LinkRule::Always || session.LinkOpen();
    // Decided again because the link may have dropped during the read's waits.
    if (parserRuns) {
        if (session.EchoReceived()) {
            host.ShowMessage(result.parsedText);
            for (const std::string& field : result.fields) host.ShowMessage(field);
        }
        // Runs whether or not the read succeeded.
        link.Wait(traits.parserCutWait);
        if (result.readSucceeded) {
            Fill(traits, session, result.update, link, page, host);
            page.ShowLogLine(std::string(kReadSucceeded));
            if (traits.parserLogsSuccess) session.Log().Write("read", std::string(kReadSucceeded));
        }
    } else if (result.outcome == ReadOutcome::Success) {
        // The link dropped before the parser could fill the page: nothing was shown, so nothing
        // may be reported as read.
        result.outcome = ReadOutcome::DataError;
        result.message = "Read failed - Data error";
    }

    // Only a wrong model resets the write counter, and only on rows that ask for it.
    if (result.outcome == ReadOutcome::WrongModel && traits.wrongModelResetsWriteCounter) page.ResetWriteCounter();
    page.ShowLogLine(result.message);
    session.Log().Write("read", result.message);
    // Skipped when the link went during the parser.
    if (parserRuns && session.LinkOpen()) link.Wait(traits.afterParser);

    // Ends the read-filling mode that a ReadFillingOn step may have started, so the page's rules
    // apply again.
    page.SetReadFilling(false);
    page.SetPageEnabled(true);
    page.SetProgress(100);
    exchange.Release();
    session.Hid().Release();
    return result;
}
