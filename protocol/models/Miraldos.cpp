// MIRALDOS: voice messages, the invisible write counter, no Mode, frame 2 by firmware generation.
#include "protocol/CapcodeRoutines.h"
#include "protocol/MiraldosCapcodes.h"
#include "protocol/models/ModelParts.h"
#include "protocol/models/Models.h"

namespace {

using namespace model_parts;

// Each alert text of the page paired with its three-character A code. Besides vibe, flash and
// beep, it holds the voice alert "VSL" and the "C__" code.
constexpr ListCode kAlertCodes[] = {
    {"Vibe Only", "V__"},           {"Flash Only", "__L"},           {"Beep Only", "_B_"},
    {"Vibe / Flash", "V_L"},        {"Vibe / Beep", "VB_"},          {"Flash / Beep", "_BL"},
    {"Vibe / Flash / Beep", "VBL"}, {"Vibe / Flash / Voice", "VSL"}, {"Vibe / Flash(C)", "C__"},
};
// The Alert list the page shows, in the same texts and order as kAlertCodes, so that each entry
// has a code to look up.
constexpr std::string_view kAlerts[] = {
    "Vibe Only",    "Flash Only",  "Beep Only",           "Vibe / Flash",         "Vibe / Beep",
    "Flash / Beep", "Vibe / Flash / Beep", "Vibe / Flash / Voice", "Vibe / Flash(C)"};

// Two blanks after the first full stop of the first two messages: the programmer compares them.
constexpr std::string_view kVoices[] = {
    "Thank you for waiting.  Please return to the host for seating.",
    "Your order is ready.  Please return to the counter.",
    "Your order is ready. Please return at your convenience.",
    "Please come to the reception desk.",
};

// Each width counts the letter and its value: "C1" plus 7 digits is 9, "F" plus 7 digits is 8, "L"
// plus 10 characters is 11. Only L and V carry false in the third place.
constexpr ReadField kReadFields[] = {
    {"C1", 9, true}, {"C2", 9, true}, {"C3", 9, true}, {"C4", 9, true}, {"C5", 9, true},
    {"C6", 9, true}, {"C7", 9, true}, {"B", 2, true},  {"F", 8, true},  {"S", 9, true},
    {"M", 2, true},  {"A", 4, true},  {"T", 4, true},  {"L", 11, false}, {"V", 2, false},
};

// The empty braces stand where TORVEK's traits put their mode codes, and the empty text where
// PELLWIN's put "HME". MIRALDOS has no O field to fill.
constexpr ModelTraits kTraits{PagerModel::Miraldos, "MIRALDOS", kAlertCodes, kShortAlertTimeCodes, {}, "", kVoices,
                              kReadFields, true, false, true};

// Gets the page that follows a write from capcode 2. Example with Base ID "000" and "+8": capcode
// 2 "0012345" has prefix 1 ≤ 4, so the pager is 12345 / 8 = 1543 and the entry is 0. Capcode 2
// "0150016" gives pager 16 / 8 = 2 and entry 15 - 7 = 8, since the template runs "000", "008", ...
NextPager NextPagerOf(const PagerSettings& s) {
    const WrittenCapcode2 w = WrittenCapcode2Of(s);
    NextPager next;
    // The write counter moves only on a "+1" page whose capcodes were not typed by hand.
    next.advanceWriteCounter = !s.manualCapcodes && w.increase;
    long long pager = 0;
    if (w.plus8 && w.prefix <= 4) pager = NumberOf(LastChars(w.c2, 5)) / 8;
    else pager = w.plus8 ? w.address / 8 : w.address;
    if (s.baseId == "000" || w.c2.starts_with("000")) next.baseIdEntry = 0;
    else next.baseIdEntry = static_cast<int>(w.prefix) - 7;
    next.plusOne = w.increase;
    next.pagerNumber = DecimalText(pager);
    return next;
}

// Each wait runs positions first..last, each after its ms. queryWaitSerial W(40, 69, 30) is 30
// steps of 30 ms. The reply counts as yes when it begins with the confirmation, and both failure
// texts are identical.
constexpr WriteTraits kWrite{
    .holdsExchangeBusy = false,
    .firstWaitRule = LinkRule::Always,
    .firstWaitSerial = W(0, 9, 2),
    .firstWaitHid = W(0, 9, 20),
    .versionQuery = true,
    .versionWaitSerial = W(10, 39, 10),
    .queryRule = LinkRule::Always,
    .queryWord = QueryWord::ConnectedModel,
    .queryTransport = QueryTransport::OfHidMode,
    .queryWaitSerial = W(40, 69, 30),
    .queryWaitHid = W(10, 39, 7),
    .queryTakesHid = true,
    .removedFromReplies = "",
    .yesAt = YesAt::Begins,
    .notConfirmed = {"Fail - Data error", "Fail - Data error"},
    .setsStatusLine = true,
    .framesRule = LinkRule::Always,
    .frame1WaitHid = W(40, 49, 10),
    .frame2WaitSerial = W(70, 79, 20),
    .frame2WaitHid = W(50, 79, 7),
    .frame2TakesHid = true,
    .noSuccess = {"Fail - Failed to Receive successful message from 'MIRALDOS'",
                  "Fail - Failed to Receive successful message from 'MIRALDOS'"},
    .nextPager = NextPagerOf,
    .advancesWriteCounter = true,
};

// Capcodes, Base ID, Pager Number, capcode 2 again, the rest, voice; then its wait.
constexpr ReadFillStep kFillSteps[] = {
    ReadFillStep::StatusLine, ReadFillStep::Capcodes, ReadFillStep::BaseId,       ReadFillStep::PagerNumber,
    ReadFillStep::Capcode2,   ReadFillStep::Rest,     ReadFillStep::VoiceMessage, ReadFillStep::FillWait,
};

// kNone runs from 0 to -1, so it is an empty range: READ waits for nothing before the version
// query. Over HID the read is taken in three stages across positions 30..59.
constexpr ReadTraits kRead{
    .holdsExchangeBusy = false,
    .preWaitSerial = kNone,
    .preWaitHid = kNone,
    .versionQuery = true,
    .versionWaitSerial = W(0, 29, 6),
    .versionWaitHid = W(0, 29, 7),
    .serialVersionProbe = false,
    .probeWait = kNone,
    .readRule = LinkRule::Always,
    .readWaitSerial = W(30, 59, 10),
    .readWaitsHid = {W(30, 39, 15), W(40, 49, 20), W(50, 59, 20)},
    .afterModelTest = W(60, 69, 10),
    .logsHidReload = true,
    .parserCutWait = W(70, 79, 2),
    .parserFillWait = W(80, 89, 2),
    .afterParser = kNone,
    .fillSteps = kFillSteps,
    .parserLogsSuccess = false,
    .wrongModelResetsWriteCounter = true,
    .setsStatusLine = true,
};

// Every list begins with the texts that go into the frames as they stand: a control byte there
// is reported as such, before a check that would read the value as a number and judge that.
using C = Check;
// SAVE checks capcode 1's multiple of 8 under its "Always" rule and capcode 2 against the SAVE
// range. It tests the location text before Pager Number zero, the reverse of WRITE's order.
constexpr Check kSaveChecks[] = {
    C::CapcodeCharacters, C::SerialNumberDigits,
    C::FrequencyPresent,  C::PagerNumberPresent, C::Capcode1Multiple8Always,   C::Capcode3Multiple8,
    C::Capcode4Multiple8, C::Capcode2Multiple8,  C::Capcode2RangeMiraldosSave, C::FrequencyRange,
    C::CapcodeLengths,    C::LocationCharacters, C::PagerNumberNotZero};
// Same checks as SAVE except for the capcode 1 and capcode 2 rules and the order of the last two.
constexpr Check kWriteChecks[] = {
    C::CapcodeCharacters, C::SerialNumberDigits,
    C::FrequencyPresent,  C::PagerNumberPresent, C::Capcode1Multiple8,          C::Capcode3Multiple8,
    C::Capcode4Multiple8, C::Capcode2Multiple8,  C::Capcode2RangeMiraldosWrite, C::FrequencyRange,
    C::CapcodeLengths,    C::PagerNumberNotZero, C::LocationCharacters};

// The template's Base ID list, "000" then "008" .. "199".
const std::vector<std::string_view>& BaseIdTemplate() {
    // The strings must stay alive as long as the views that point into them. Both are function
    // statics, so they are built once, on the first call, strings first.
    static const std::vector<std::string> texts = BaseIdEntries(BaseIdList::Miraldos);
    static const std::vector<std::string_view> views(texts.begin(), texts.end());
    return views;
}

// The user's choices: a Base ID recomputes capcode 2, derives and keeps the Multiple's form.
constexpr ChoiceStep kBaseIdChosen[] = {ChoiceStep::UpdateCapcode2, ChoiceStep::DeriveCapcodes,
                                        ChoiceStep::SwitchFormUnlessTyped};
// Only a program chooses in the invisible write counter; it derives like a Base ID change.
constexpr ChoiceStep kWriteCounterChosen[] = {ChoiceStep::DeriveCapcodes};

// Built on the first call and shared after that; it pulls in the template through
// BaseIdTemplate().
const PageTable& Table() {
    static const PageTable table{
        .model = PagerModel::Miraldos,
        .baseIds = BaseIdList::Miraldos,
        .baseIdFilledAtStart = false,
        .baseIdTemplate = BaseIdTemplate(),
        .modes = kNoMode,
        .alerts = kAlerts,
        .alertTimes = kShortAlertTimes,
        .voiceMessages = kVoices,
        .voiceEnabled = true,
        .fillsWriteCounter = true,
        .modeList = ModeListRule::DisabledAtStart,
        .startCapcodes = StartCapcodes::Derive,
        .disconnectAtStartWhileLinkClosed = false,
        .baseIdChosen = kBaseIdChosen,
        .writeCounterChosen = kWriteCounterChosen,
    };
    // A reference to the static, valid for the life of the program.
    return table;
}

// Turns a read capcode 2 back into Base ID text and Pager Number, mirroring NextPagerOf. "0150016"
// with "+8" gives entry 15 - 7 = 8 and pager 16 / 8 = 2. "0000024" gives entry 0 and pager 24 / 8
// = 3 whether or not "+8" is set. "0012345" with "+8" divides all seven digits: 12345 / 8 = 1543.
Capcode2Decoding DecodeCapcode2(PagerModel model, const ReadCapcodes& d) {
    const int l3 = Num(FirstChars(d.c2, 3));
    const int r4 = Num(LastChars(d.c2, 4));
    std::string base = BaseIdTextAt(model, "", l3 <= 7 ? 0 : l3 - 7);
    int pager = r4;
    if (l3 == 0) pager = r4 / 8;
    else if (d.plus8 && l3 <= 4) pager = Num(d.c2) / 8;
    else if (d.plus8) pager = r4 / 8;
    return {base, Number(pager)};
}

// The mode text is ignored. Values 0..7 map to entry 0, 8 to entry 1, and 199 to entry 192.
int BaseIdEntryOfFile(std::string_view, int value) { return value <= 7 ? 0 : value - 7; }

}  // namespace

// No select-type variants. frameByFirmware picks frame 2's layout by firmware generation, old or
// current MIRALDOS.
extern const PagerModelDescriptor kMiraldosModel{
    .model = PagerModel::Miraldos,
    .traits = &kTraits,
    .write = &kWrite,
    .writeViaSelection = nullptr,
    .read = &kRead,
    .readViaSelection = nullptr,
    .writeChecks = kWriteChecks,
    .saveChecks = kSaveChecks,
    .pageTable = Table,
    .capcodes = &kMiraldosCapcodes,
    .decodeCapcode2 = DecodeCapcode2,
    .baseIdEntryOfFile = BaseIdEntryOfFile,
    .fileBaseFromTypedCapcode2 = true,
    .loadEnablesMultipleByBaseId = false,
    .frame2ByFirmware = true,
};
