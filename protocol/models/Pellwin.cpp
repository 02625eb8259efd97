// PELLWIN: a Base ID list "000" .. "200" filled at page start, Mode always "HME"; behind the
// select-type dialog its programmer answers to the MIRALDOS word, with waits of its own.
#include "protocol/models/Pellwin.h"

#include "protocol/CapcodeRoutines.h"
#include "protocol/PellwinCapcodes.h"
#include "protocol/models/Models.h"

namespace {

using namespace model_parts;

// The eight texts of pellwin::kAlertCodes, in its order, with no voice alert.
constexpr std::string_view kAlerts[] = {"Vibe Only",    "Flash Only",          "Beep Only",
                                        "Vibe / Flash", "Vibe / Beep",         "Flash / Beep",
                                        "Vibe / Flash / Beep", "Vibe / Flash(C)"};

// The O field is listed with width 0 and false. Unlike MIRALDOS, L is true here and there is no V.
constexpr ReadField kReadFields[] = {
    {"C1", 9, true}, {"C2", 9, true}, {"C3", 9, true}, {"C4", 9, true}, {"C5", 9, true},
    {"C6", 9, true}, {"C7", 9, true}, {"B", 2, true},  {"F", 8, true},  {"S", 9, true},
    {"O", 0, false}, {"M", 2, true},  {"A", 4, true},  {"T", 4, true},  {"L", 11, true},
};

// "HME" stands as the fixed mode the traits carry. There are no voice messages.
constexpr ModelTraits kTraits{PagerModel::Pellwin, "PELLWIN", pellwin::kAlertCodes, kLongAlertTimeCodes, {}, "HME",
                              {}, kReadFields, false, true, false};

// Used when the programmer is reached through the select-type dialog. The query and the frames go
// out only while the link is open, a yes must end the reply, and a missing yes reports the 'Zig'
// texts.
constexpr WriteTraits kSelectedWrite{
    .holdsExchangeBusy = true,
    .firstWaitRule = LinkRule::Always,
    .firstWaitSerial = W(0, 9, 2),
    .firstWaitHid = W(0, 9, 20),
    .versionQuery = false,
    .versionWaitSerial = kNone,
    .queryRule = LinkRule::WhileLinkOpen,
    // The programmer behind the select-type dialog answers to its own word.
    .queryWord = QueryWord::Miraldos,
    .queryTransport = QueryTransport::OfHidMode,
    .queryWaitSerial = W(10, 49, 20),
    .queryWaitHid = W(10, 39, 5),
    .queryTakesHid = true,
    .removedFromReplies = "",
    .yesAt = YesAt::Ends,
    .notConfirmed = {kZig, kZigDetail},
    .setsStatusLine = false,
    .framesRule = LinkRule::WhileLinkOpen,
    .frame1WaitHid = W(40, 49, 10),
    .frame2WaitSerial = W(50, 89, 10),
    .frame2WaitHid = W(50, 89, 5),
    .frame2TakesHid = true,
    .noSuccess = {"Write failed - Failed to Receive successful message from 'PELLWIN'",
                  "Fail - Failed to Receive successful message from 'PELLWIN'"},
    .nextPager = pellwin::NextPagerOf,
    .advancesWriteCounter = false,
};

// The direct path. The query always goes over serial, and its HID reply is not taken. Most waits
// end early once the link drops. Frame 2 waits 41 positions of 150 ms, 6150 ms in all.
constexpr WriteTraits kWrite{
    .holdsExchangeBusy = true,
    .firstWaitRule = LinkRule::Always,
    .firstWaitSerial = W(0, 9, 10),
    .firstWaitHid = W(0, 9, 10),
    .versionQuery = false,
    .versionWaitSerial = kNone,
    .queryRule = LinkRule::WhileLinkOpen,
    .queryWord = QueryWord::ConnectedModel,
    .queryTransport = QueryTransport::SerialAlways,
    .queryWaitSerial = W(10, 49, 25, true),
    .queryWaitHid = W(10, 49, 25, true),
    .queryTakesHid = false,
    .removedFromReplies = "",
    .yesAt = YesAt::Ends,
    .notConfirmed = {kZig, kZigDetail},
    .setsStatusLine = false,
    .framesRule = LinkRule::WhileLinkOpen,
    .frame1WaitHid = W(40, 49, 10),
    .frame2WaitSerial = W(50, 90, 150, true),
    .frame2WaitHid = W(50, 90, 150, true),
    .frame2TakesHid = false,
    .noSuccess = kSelectedWrite.noSuccess,
    .nextPager = pellwin::NextPagerOf,
    .advancesWriteCounter = false,
};

// The select-type read probes the version over serial with a wait of its own, then reads over HID
// in three stages across positions 30..69.
constexpr ReadTraits kSelectedRead{
    .holdsExchangeBusy = true,
    .preWaitSerial = W(0, 9, 1, true),
    .preWaitHid = W(0, 9, 20, true),
    .versionQuery = false,
    .versionWaitSerial = kNone,
    .versionWaitHid = kNone,
    .serialVersionProbe = true,
    .probeWait = W(10, 29, 6),
    .readRule = LinkRule::WhileLinkOpen,
    .readWaitSerial = W(30, 69, 10, true),
    .readWaitsHid = {W(30, 39, 15, true), W(40, 49, 20, true), W(50, 69, 11, true)},
    .afterModelTest = kNone,
    .logsHidReload = true,
    .parserCutWait = W(70, 74, 5),
    .parserFillWait = W(75, 79, 5),
    .afterParser = W(80, 89, 5, true),
    .fillSteps = pellwin::kFillSteps,
    .parserLogsSuccess = false,
    .wrongModelResetsWriteCounter = false,
    .setsStatusLine = false,
};

// A single wait of 60 positions of 84 ms, 5040 ms, before the reply is taken.
constexpr ReadTraits kRead{
    .holdsExchangeBusy = true,
    .preWaitSerial = W(0, 9, 5, true),
    .preWaitHid = W(0, 9, 5, true),
    .versionQuery = false,
    .versionWaitSerial = kNone,
    .versionWaitHid = kNone,
    .serialVersionProbe = false,
    .probeWait = kNone,
    .readRule = LinkRule::WhileLinkOpen,
    .readWaitSerial = W(10, 69, 84, true),
    // One take after the whole wait, as the other branch takes its reply.
    .readWaitsHid = {W(10, 69, 84, true), kNone, kNone},
    .afterModelTest = kNone,
    .logsHidReload = true,
    .parserCutWait = W(70, 74, 5),
    .parserFillWait = W(75, 79, 5),
    .afterParser = W(80, 89, 5, true),
    .fillSteps = pellwin::kFillSteps,
    .parserLogsSuccess = false,
    .wrongModelResetsWriteCounter = false,
    .setsStatusLine = false,
};

}  // namespace

namespace pellwin {

// The entry is capcode 2's prefix as it stands, since the list runs "000".."200". "0120080" with
// "+8" gives entry 12 and pager 80 / 8 = 10. The write counter is left untouched.
NextPager NextPagerOf(const PagerSettings& s) {
    const WrittenCapcode2 w = WrittenCapcode2Of(s);
    NextPager next;
    const long long pager = w.plus8 ? w.address / 8 : w.address;
    next.baseIdEntry = static_cast<int>(w.prefix);
    // The last pager of a system stays where it is.
    next.plusOne = w.increase && !(w.plus8 && pager >= 1250) && !(!w.plus8 && pager >= 9999);
    next.pagerNumber = DecimalText(pager);
    return next;
}

// The user's choices: a Base ID derives, keeps the Multiple's form and recomputes capcode 2. The
// Mode list holds "none" and stays disabled; a choice would run the mode routine.
constexpr ChoiceStep kBaseIdChosen[] = {ChoiceStep::DeriveCapcodes, ChoiceStep::SwitchFormUnlessTyped,
                                        ChoiceStep::UpdateCapcode2};
constexpr ChoiceStep kModeChosen[] = {ChoiceStep::ApplyMode};

// The Base ID list is filled when the page starts, so no template is needed. The Mode list stays
// disabled, and the start derives the capcodes before running the mode routine.
const PageTable& Table() {
    static const PageTable table{
        .model = PagerModel::Pellwin,
        .baseIds = BaseIdList::Full,
        .baseIdFilledAtStart = true,
        .baseIdTemplate = {},
        .modes = kNoMode,
        .alerts = kAlerts,
        .alertTimes = kLongAlertTimes,
        .voiceMessages = kNoVoice,
        .voiceEnabled = false,
        .fillsWriteCounter = false,
        .modeList = ModeListRule::AlwaysDisabled,
        .startCapcodes = StartCapcodes::DeriveThenModeRoutine,
        .disconnectAtStartWhileLinkClosed = true,
        .baseIdChosen = kBaseIdChosen,
        .modeChosen = kModeChosen,
    };
    return table;
}

// The Base ID comes from capcode 4's first three digits, not capcode 2's. The pager comes from
// capcode 2's last four: with "+8", "0080" gives "10"; without it, the text "0080" is kept,
// leading zeros included.
Capcode2Decoding DecodeCapcode2(PagerModel model, const ReadCapcodes& d) {
    const int r4 = Num(LastChars(d.c2, 4));
    return {BaseIdTextAt(model, "", Num(FirstChars(d.c4, 3))), d.plus8 ? Number(r4 / 8) : std::string(LastChars(d.c2, 4))};
}

// The file value is the list index itself, as in NextPagerOf. The mode text is ignored.
int BaseIdEntryOfFile(std::string_view, int value) { return value; }

}  // namespace pellwin

// Both the direct and the select-type traits are given, and WRITE and SAVE share one check list.
extern const PagerModelDescriptor kPellwinModel{
    .model = PagerModel::Pellwin,
    .traits = &kTraits,
    .write = &kWrite,
    .writeViaSelection = &kSelectedWrite,
    .read = &kRead,
    .readViaSelection = &kSelectedRead,
    .writeChecks = pellwin::kChecks,
    .saveChecks = pellwin::kChecks,
    .pageTable = pellwin::Table,
    .capcodes = &kPellwinCapcodes,
    .decodeCapcode2 = pellwin::DecodeCapcode2,
    .baseIdEntryOfFile = pellwin::BaseIdEntryOfFile,
    .fileBaseFromTypedCapcode2 = false,
    .loadEnablesMultipleByBaseId = true,
    .frame2ByFirmware = false,
};
