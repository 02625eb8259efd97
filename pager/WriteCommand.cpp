// WRITE (button 1017, F2): the settings of the page to the pager in the cradle, then the page
// moves on to the next pager. One sequence for the four pages; what differs is the row of
// WriteTraitsOf.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>

#include "device/Exchange.h"
#include "protocol/Frames.h"
#include "protocol/Identify.h"
#include "session/ActivityLog.h"
#include "protocol/CommandTraits.h"
#include "protocol/NumberText.h"
#include "pager/PageCommands.h"
#include "pager/PagerPage.h"
#include "protocol/WriteFrames.h"

namespace {

// What WRITE says when a list has no entry selected (a READ can leave one so): no frame may carry
// a field without its code.
std::string NoEntryMessage(std::string_view list) { return "Please select '" + std::string(list) + "'."; }

}  // namespace

void PagerPage::OnWrite() {
    const std::optional<PagerModel> model = ModelFromWord(ModelWord());
    if (!model) return;
    PageCommandScope running(mainWindow_);
    CQUENLARKDlg& window = mainWindow_;
    const WriteTraits& traits = WriteTraitsOf(*model, window.session.pellwinViaSelection);
    const bool hid = window.session.hidMode;
    Exchange link = PageExchange(window, ui.progress);
    auto runs = [&window](LinkRule rule) { return rule == LinkRule::Always || window.session.linkOpen; };
    auto fail = [this](const FailureTexts& texts) {
        ShowLogLine(PageText(texts.logLine));
        LogEvent("writ", std::string(texts.detail));
    };

    // Steps 1 to 19; every return goes on to step 20.
    auto steps = [&] {
        ui.log->clear();
        SetPageEnabled(false);
        window.HidOpen(window.session.hidDeviceIndex);
        if (traits.holdsExchangeBusy) window.session.exchangeBusy = true;
        LogEvent("writ", "write satart");

        ui.progress->setValue(0);
        if (runs(traits.firstWaitRule)) link.Wait(hid ? traits.firstWaitHid : traits.firstWaitSerial);

        PagerSettings settings = ReadSettings();

        FirmwareGeneration generation = FirmwareGeneration::Current;
        if (traits.versionQuery) {
            if (hid) {
                link.Send(kIdentifyBody);
            } else {
                link.Send(kVersionQueryBody);
                link.Wait(traits.versionWaitSerial);
            }
            window.session.versionCode = VersionCodeFromReply(window.session.replyText);
            window.session.replyText.clear();
            generation = FirmwareGenerationOf(window.session.versionCode);
        }

        // The checks read S and L as the page holds them: the padding that the frame adds makes
        // their presence and length checks pass, so only the location's characters are judged.
        if (ValidateFor(CheckAction::Write)) return;
        const WireFieldsResult checked = ToWireFields(*model, settings, window.session.accessLevel);
        if (!checked.fields) {
            ShowLogLine(PageText(NoEntryMessage(checked.listWithoutCode)));
            return;
        }

        std::string hidReply;
        if (runs(traits.queryRule)) {
            const bool overHid = hid && traits.queryTransport == QueryTransport::OfHidMode;
            const std::string word =
                traits.queryWord == QueryWord::Miraldos ? std::string("MIRALDOS") : window.session.connectedModel;
            if (overHid)
                link.Send(std::string(TraitsOf(*model).word) + "?");
            else if (traits.queryTransport == QueryTransport::SerialAlways)
                link.SendSerial(word + "?");
            else
                link.Send(word + "?");
            link.Wait(overHid ? traits.queryWaitHid : traits.queryWaitSerial);
            if (overHid && traits.queryTakesHid) hidReply = TakeHidReply(window);
        }
        if (!ModelConfirmed(traits, link.Take().text, hidReply)) return fail(traits.notConfirmed);

        if (traits.setsStatusLine) window.SetStatusLine(StatusLineWithVersion(window));

        settings.capcodes = ReadSettings().capcodes;
        const WireFieldsResult wire = ToWireFields(*model, settings, window.session.accessLevel);
        if (!wire.fields) {
            ShowLogLine(PageText(NoEntryMessage(wire.listWithoutCode)));
            return;
        }

        hidReply.clear();
        if (runs(traits.framesRule)) {
            link.Send(WriteFrame1Body(*wire.fields));
            if (hid) link.Wait(traits.frame1WaitHid);
        }
        // The link can drop during the HID wait between the frames.
        if (runs(traits.framesRule)) {
            link.Send(WriteFrame2Body(Frame2LayoutOf(*model, generation), *wire.fields));
            link.Wait(hid ? traits.frame2WaitHid : traits.frame2WaitSerial);
            if (hid && traits.frame2TakesHid) hidReply = TakeHidReply(window);
        }
        if (!WriteSucceeded(traits, link.Take().text, hidReply)) return fail(traits.noSuccess);

        LogEvent("writ", "Successfully Write");
        ShowLogLine(QStringLiteral("Successfully Write"));

        // The next pager: its number and Base ID from capcode 2 as written, then plus one.
        const NextPager next = NextPagerAfterWrite(traits.nextPager, ReadSettings());
        if (traits.advancesWriteCounter && next.advanceWriteCounter)
            ui.writeCounter->setCurrentIndex(ui.writeCounter->currentIndex() + 1);  // past "5000": none
        SetJustWritten(true);
        SetPagerNumber(PageText(next.pagerNumber));
        if (next.baseIdEntry) ui.baseId->setCurrentIndex(*next.baseIdEntry);  // outside the list: none
        if (next.plusOne) SetPagerNumber(QString::number(NumberOf(PageBytes(ui.pagerNumber->text())) + 1));
    };
    steps();

    SetPageEnabled(true);
    RunAfterWrite();
    ui.progress->setValue(100);
    if (traits.holdsExchangeBusy) window.session.exchangeBusy = false;
    window.HidOpen(99);
}
