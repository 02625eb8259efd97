// READ (button 1000, F1): the pager's settings onto the page. One sequence for the four pages;
// the waits and the order in which the page is filled come from ReadTraitsOf.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>

#include "device/PumpMessages.h"
#include "app/Prompts.h"
#include "device/Exchange.h"
#include "protocol/Frames.h"
#include "protocol/Identify.h"
#include "session/ActivityLog.h"
#include "protocol/CommandTraits.h"
#include "pager/PageCommands.h"
#include "pager/PagerPage.h"
#include "protocol/ReadReply.h"

namespace {

// The Mode-carrying pages let the rebuilt Mode and Base ID lists settle.
constexpr int kModeSettleMs = 200;

bool ModelTestPassed(ReadOutcome outcome) {
    return outcome == ReadOutcome::Empty || outcome == ReadOutcome::DataError || outcome == ReadOutcome::Success;
}

}  // namespace

void PagerPage::OnRead() {
    const std::optional<PagerModel> model = ModelFromWord(ModelWord());
    if (!model) return;
    PageCommandScope running(mainWindow_);
    CQUENLARKDlg& window = mainWindow_;
    const ReadTraits& traits = ReadTraitsOf(*model, window.session.pellwinViaSelection);
    const bool hid = window.session.hidMode;
    Exchange link = PageExchange(window, ui.progress);
    auto linkOpen = [&window] { return window.session.linkOpen; };

    ui.log->clear();
    SetPageEnabled(false);
    window.HidOpen(window.session.hidDeviceIndex);
    if (traits.holdsExchangeBusy) window.session.exchangeBusy = true;
    LogEvent("read", "read start");
    window.session.replyText.clear();
    ui.progress->setValue(0);

    if (linkOpen()) link.Wait(hid ? traits.preWaitHid : traits.preWaitSerial);
    if (traits.versionQuery) {
        if (!hid) link.Send(kVersionQueryBody);
        link.Wait(hid ? traits.versionWaitHid : traits.versionWaitSerial);
        window.session.versionCode = VersionCodeFromReply(window.session.replyText);
        window.session.replyText.clear();
    }
    if (traits.serialVersionProbe) {
        link.SendSerial(kVersionQueryBody);
        link.Wait(traits.probeWait);
        window.session.replyText.clear();
    }

    const bool readRuns = traits.readRule == LinkRule::Always || linkOpen();
    std::string accumulator;
    if (readRuns) {
        link.Send(kReadBody);
        if (hid) {
            for (const WaitSteps& steps : traits.readWaitsHid) {
                if (steps.last < steps.first) continue;
                link.Wait(steps);
                accumulator += TakeHidReply(window);
            }
        } else {
            link.Wait(traits.readWaitSerial);
        }
    }
    const std::string reply = window.session.replyText;
    window.session.replyText.clear();

    ReadResult result = ParseReadReply(*model, reply, accumulator, window.session.accessLevel);
    if (ModelTestPassed(result.outcome)) link.Wait(traits.afterModelTest);
    if (hid && traits.logsHidReload && ModelTestPassed(result.outcome) && result.outcome != ReadOutcome::Empty)
        LogEvent("read", "ReLoad : " + WithoutEvery(accumulator, window.session.connectedModel));

    // The parser: on the Mode-carrying pages only while the link is open.
    const bool parserRuns = traits.readRule == LinkRule::Always || linkOpen();
    if (parserRuns) {
        if (window.session.echoReceived) {
            prompts::Message(this, PageText(result.parsedText));
            for (const std::string& field : result.fields) prompts::Message(this, PageText(field));
        }
        link.Wait(traits.parserCutWait);
        if (result.readSucceeded) {
            const PageUpdate& update = result.update;
            auto setCapcodes = [&](bool withCapcode2) {
                for (int number = 1; number <= 7; ++number)
                    if (number != 2 || withCapcode2) SetCapcode(number, PageText(*update.capcodes[size_t(number - 1)]));
            };
            auto setRest = [&] {
                SelectEntry(ui.baudRate, *update.baudRate);
                ui.frequency->setText(PageText(*update.frequency));
                ui.serialNumber->setText(PageText(*update.serialNumber));
                SelectEntry(ui.multiple, *update.multiple);
                SelectEntry(ui.alert, *update.alert);
                SelectEntry(ui.alertTime, *update.alertTime);
                ui.locationNumber->setText(PageText(*update.locationNumber));
            };
            switch (traits.fillOrder) {
            case ReadFillOrder::Miraldos:
                if (traits.setsStatusLine) window.SetStatusLine(StatusLineWithVersion(window));
                setCapcodes(true);
                SelectEntry(ui.baseId, *update.baseId);
                SetPagerNumber(PageText(*update.pagerNumber));
                SetCapcode(2, PageText(*update.capcodes[1]));
                setRest();
                SelectEntry(ui.voiceMessage, update.voiceMessage.value_or(std::string()));
                link.Wait(traits.parserFillWait);
                break;
            case ReadFillOrder::Torvek: {
                // The Mode brings its own Base ID list; a Mode outside the table leaves the list.
                SelectEntry(ui.mode, *update.systemMode);
                if (ui.mode->currentIndex() >= 0) {
                    if (const auto list = BaseIdListOf(*model, *update.systemMode)) {
                        ui.baseId->clear();
                        FillList(ui.baseId, BaseIdEntries(*list));
                    }
                }
                PumpMessagesFor(kModeSettleMs);
                SetReadFilling(true);
                link.Wait(traits.parserFillWait);
                if (update.baseId) SelectEntry(ui.baseId, *update.baseId);
                setCapcodes(false);
                if (update.pagerNumber) SetPagerNumber(PageText(*update.pagerNumber));
                SetCapcode(2, PageText(*update.capcodes[1]));
                setRest();
                // While readFilling holds: no Multiple enabled and no CAPCODE box rule from here.
                ApplyModeEnabling();
                break;
            }
            case ReadFillOrder::PellwinZunovex:
                SelectEntry(ui.mode, *update.systemMode);
                PumpMessagesFor(kModeSettleMs);
                setCapcodes(true);
                SelectEntry(ui.baseId, *update.baseId);
                RunModeRoutine();
                setCapcodes(true);
                ui.baseId->setEnabled(false);
                ui.pagerNumber->setEnabled(false);
                link.Wait(traits.parserFillWait);
                SetCapcode(2, PageText(*update.capcodes[1]));
                setRest();
                SetPagerNumber(PageText(*update.pagerNumber));
                break;
            }
            ShowLogLine(PageText(kReadSucceeded));
            if (traits.parserLogsSuccess) LogEvent("read", std::string(kReadSucceeded));
        }
    } else if (result.outcome == ReadOutcome::Success) {
        // The link dropped before the parser could fill the page: nothing was shown, so nothing
        // may be reported as read.
        result.outcome = ReadOutcome::DataError;
        result.message = "Read failed - Data error";
    }

    if (result.outcome == ReadOutcome::WrongModel && traits.wrongModelResetsWriteCounter)
        ui.writeCounter->setCurrentIndex(0);
    ShowLogLine(PageText(result.message));
    LogEvent("read", result.message);
    if (parserRuns && linkOpen()) link.Wait(traits.afterParser);

    SetReadFilling(false);
    SetPageEnabled(true);
    ui.progress->setValue(100);
    if (traits.holdsExchangeBusy) window.session.exchangeBusy = false;
    window.HidOpen(99);
}
