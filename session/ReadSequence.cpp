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

bool ModelTestPassed(ReadOutcome outcome) {
    return outcome == ReadOutcome::Empty || outcome == ReadOutcome::DataError || outcome == ReadOutcome::Success;
}

void Fill(const ReadTraits& traits, PagerModel model, ProgrammerSession& session, const PageUpdate& update,
          Exchange& link, CommandTarget& target) {
    auto setCapcodes = [&](bool withCapcode2) {
        for (int number = 1; number <= 7; ++number)
            if (number != 2 || withCapcode2) target.SetCapcode(number, *update.capcodes[size_t(number - 1)]);
    };
    auto setRest = [&] {
        target.SetField(PageField::BaudRate, *update.baudRate);
        target.SetField(PageField::Frequency, *update.frequency);
        target.SetField(PageField::SerialNumber, *update.serialNumber);
        target.SetField(PageField::Multiple, *update.multiple);
        target.SetField(PageField::Alert, *update.alert);
        target.SetField(PageField::AlertTime, *update.alertTime);
        target.SetField(PageField::LocationNumber, *update.locationNumber);
    };
    for (ReadFillStep step : traits.fillSteps) {
        switch (step) {
        case ReadFillStep::StatusLine:
            if (traits.setsStatusLine) target.SetStatusLine(StatusLineWithVersion(session));
            break;
        case ReadFillStep::Capcodes: setCapcodes(true); break;
        case ReadFillStep::CapcodesButSecond: setCapcodes(false); break;
        case ReadFillStep::Capcode2: target.SetCapcode(2, *update.capcodes[1]); break;
        case ReadFillStep::BaseId:
            if (update.baseId) target.SetField(PageField::BaseId, *update.baseId);
            break;
        case ReadFillStep::PagerNumber:
            if (update.pagerNumber) target.SetField(PageField::PagerNumber, *update.pagerNumber);
            break;
        case ReadFillStep::Rest: setRest(); break;
        case ReadFillStep::VoiceMessage:
            target.SetField(PageField::VoiceMessage, update.voiceMessage.value_or(std::string()));
            break;
        case ReadFillStep::FillWait: link.Wait(traits.parserFillWait); break;
        case ReadFillStep::ModeWithItsBaseIdList: target.SelectModeWithItsBaseIdList(model, *update.systemMode); break;
        case ReadFillStep::Mode: target.SetField(PageField::Mode, *update.systemMode); break;
        case ReadFillStep::ModeSettle: PumpMessagesFor(kModeSettleMs); break;
        case ReadFillStep::ReadFillingOn: target.SetReadFilling(true); break;
        // While readFilling holds: no Multiple enabled and no CAPCODE box rule from here.
        case ReadFillStep::ModeEnabling: target.ApplyModeEnabling(); break;
        case ReadFillStep::ModeRoutine: target.RunModeRoutine(); break;
        case ReadFillStep::LockBaseIdAndPagerNumber: target.LockBaseIdAndPagerNumber(); break;
        }
    }
}

}  // namespace

ReadResult RunRead(ProgrammerSession& session, PagerModel model, CommandTarget& target) {
    const ReadTraits& traits = ReadTraitsOf(model, session.PellwinViaSelection());
    const bool hid = session.HidMode();
    Exchange link = session.MakeExchange([&target](int position) { target.SetProgress(position); });

    target.ClearLog();
    target.SetPageEnabled(false);
    if (hid && !session.OpenConnectedHid()) target.ProgrammerGone();
    BusyState::Hold exchange;
    if (traits.holdsExchangeBusy) exchange = session.Busy().Start(BusyTask::Exchange);
    LogEvent("read", "read start");
    session.ClearReply();
    target.SetProgress(0);

    if (session.LinkOpen()) link.Wait(hid ? traits.preWaitHid : traits.preWaitSerial);
    if (traits.versionQuery) {
        if (!hid) link.Send(kVersionQueryBody);
        link.Wait(hid ? traits.versionWaitHid : traits.versionWaitSerial);
        session.TakeVersionFromReply();
    }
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
                if (steps.last < steps.first) continue;
                link.Wait(steps);
                accumulator += session.TakeHidReply();
            }
        } else {
            link.Wait(traits.readWaitSerial);
        }
    }
    const std::string reply = session.ReplyText();
    session.ClearReply();

    ReadResult result = ParseReadReply(model, reply, accumulator, session.Access());
    if (ModelTestPassed(result.outcome)) link.Wait(traits.afterModelTest);
    if (hid && traits.logsHidReload && ModelTestPassed(result.outcome) && result.outcome != ReadOutcome::Empty)
        LogEvent("read", "ReLoad : " + WithoutEvery(accumulator, ConnectedModelWord(session)));

    // The parser: on the Mode-carrying pages only while the link is open.
    const bool parserRuns = traits.readRule == LinkRule::Always || session.LinkOpen();
    if (parserRuns) {
        if (session.EchoReceived()) {
            target.ShowMessage(result.parsedText);
            for (const std::string& field : result.fields) target.ShowMessage(field);
        }
        link.Wait(traits.parserCutWait);
        if (result.readSucceeded) {
            Fill(traits, model, session, result.update, link, target);
            target.ShowLogLine(std::string(kReadSucceeded));
            if (traits.parserLogsSuccess) LogEvent("read", std::string(kReadSucceeded));
        }
    } else if (result.outcome == ReadOutcome::Success) {
        // The link dropped before the parser could fill the page: nothing was shown, so nothing
        // may be reported as read.
        result.outcome = ReadOutcome::DataError;
        result.message = "Read failed - Data error";
    }

    if (result.outcome == ReadOutcome::WrongModel && traits.wrongModelResetsWriteCounter) target.ResetWriteCounter();
    target.ShowLogLine(result.message);
    LogEvent("read", result.message);
    if (parserRuns && session.LinkOpen()) link.Wait(traits.afterParser);

    target.SetReadFilling(false);
    target.SetPageEnabled(true);
    target.SetProgress(100);
    exchange.Release();
    session.Hid().Release();
    return result;
}
