// TORVEK: four system modes, each with its own Base ID list; its programmer names itself before
// its answers.
#include "protocol/CapcodeRoutines.h"
#include "protocol/TorvekModes.h"
#include "protocol/WireCodes.h"
#include "protocol/models/ModelParts.h"
#include "protocol/models/Models.h"

namespace {

using namespace model_parts;

// Seven codes: no "C__" and no voice alert.
constexpr ListCode kAlertCodes[] = {
    {"Vibe Only", "V__"},    {"Flash Only", "__L"},  {"Beep Only", "_B_"},           {"Vibe / Flash", "V_L"},
    {"Vibe / Beep", "VB_"},  {"Flash / Beep", "_BL"}, {"Vibe / Flash / Beep", "VBL"},
};
constexpr std::string_view kAlerts[] = {"Vibe Only",   "Flash Only",   "Beep Only",          "Vibe / Flash",
                                        "Vibe / Beep", "Flash / Beep", "Vibe / Flash / Beep"};

// Maps each mode's page text to its O code. The last one pads to three characters, "VD_", to match
// O's read width of 4.
constexpr ListCode kModeCodes[] = {
    {"HME", "HME"}, {"VANTO-SERV", "VKS"}, {"VANTO-MGR", "VKM"}, {"VANTO-DESK", "VD_"}};
// The list's texts come from kTorvekModeNames. A choice finds its wire code only where its text
// equals a key of kModeCodes.
constexpr std::string_view kModes[] = {kTorvekModeNames[0], kTorvekModeNames[1], kTorvekModeNames[2],
                                       kTorvekModeNames[3]};

constexpr ReadField kReadFields[] = {
    {"C1", 9, true}, {"C2", 9, true}, {"C3", 9, true}, {"C4", 9, true}, {"C5", 9, true},
    {"C6", 9, true}, {"C7", 9, true}, {"B", 2, true},  {"F", 8, true},  {"S", 9, true},
    {"O", 4, true},  {"M", 2, true},  {"A", 4, true},  {"T", 4, true},  {"L", 11, true},
    {"I", 0, false},
};

// Carries kModeCodes where the other models leave the mode codes empty. There is no fixed mode and
// there are no voices.
constexpr ModelTraits kTraits{PagerModel::Torvek, "TORVEK", kAlertCodes, kShortAlertTimeCodes, kModeCodes, "", {},
                              kReadFields, false, true, true};

// In VANTO-SERV and VANTO-MGR the pager is the last 3 digits when capcode 2 begins "000" or "200",
// otherwise the last 2. Other modes use the last 4. "+8" then divides. HME "0050032" with "+8"
// gives entry 5 - 1 = 4 and pager 32 / 8 = 4. VANTO-SERV "0000024" with "+8" gives 24 / 8 = 3 and
// entry 0. Other VANTO-SERV and VANTO-MGR prefixes leave the entry as NextPager sets it.
NextPager NextPagerOf(const PagerSettings& s) {
    const WrittenCapcode2 w = WrittenCapcode2Of(s);
    NextPager next;
    long long pager = 0;
    const bool vanto = s.systemMode == "VANTO-SERV" || s.systemMode == "VANTO-MGR";
    if (vanto) pager = NumberOf(LastChars(w.c2, w.c2.starts_with("000") || w.c2.starts_with("200") ? 3 : 2));
    else pager = w.address;
    if (w.plus8) pager /= 8;
    if (s.systemMode == "HME") next.baseIdEntry = static_cast<int>(w.prefix) - 1;
    else if (w.c2.starts_with("000")) next.baseIdEntry = 0;
    else if (s.systemMode == "VANTO-DESK") next.baseIdEntry = static_cast<int>(w.prefix) - 7;
    next.plusOne = w.increase;
    next.pagerNumber = DecimalText(pager);
    return next;
}

// The programmer puts "TORVEK" in front of its replies, and that word is removed before the yes is
// looked for at the end. Serial waits end when the link drops; the HID frame 2 wait does not.
constexpr WriteTraits kWrite{
    .holdsExchangeBusy = true,
    .firstWaitRule = LinkRule::WhileLinkOpen,
    .firstWaitSerial = W(0, 9, 2, true),
    .firstWaitHid = W(0, 9, 2, true),
    .versionQuery = false,
    .versionWaitSerial = kNone,
    .queryRule = LinkRule::WhileLinkOpen,
    .queryWord = QueryWord::ConnectedModel,
    .queryTransport = QueryTransport::OfHidMode,
    .queryWaitSerial = W(10, 49, 40, true),
    .queryWaitHid = W(10, 39, 7),
    .queryTakesHid = true,
    .removedFromReplies = "TORVEK",
    .yesAt = YesAt::Ends,
    .notConfirmed = {kZig, kZigDetail},
    .setsStatusLine = false,
    .framesRule = LinkRule::WhileLinkOpen,
    .frame1WaitHid = W(40, 49, 20),
    .frame2WaitSerial = W(50, 90, 20, true),
    .frame2WaitHid = W(50, 89, 50),
    .frame2TakesHid = true,
    .noSuccess = {"Write failed - Failed to Receive successful message from 'TORVEK'",
                  "Fail - Failed to Receive successful message from 'TORVEK'"},
    .nextPager = NextPagerOf,
    .advancesWriteCounter = false,
};

// Mode (new Base ID list), wait, Base ID, capcodes, Pager Number, capcode 2 again, the rest.
// While readFilling holds: no Multiple enabled and no CAPCODE box rule from there on.
constexpr ReadFillStep kFillSteps[] = {
    ReadFillStep::ModeWithItsBaseIdList, ReadFillStep::ModeSettle,  ReadFillStep::ReadFillingOn,
    ReadFillStep::FillWait,              ReadFillStep::BaseId,      ReadFillStep::CapcodesButSecond,
    ReadFillStep::PagerNumber,           ReadFillStep::Capcode2,    ReadFillStep::Rest,
    ReadFillStep::ModeEnabling,
};

// Waits 30 positions of 20 ms before reading. This is the one model here whose parser logs its
// success.
constexpr ReadTraits kRead{
    .holdsExchangeBusy = true,
    .preWaitSerial = W(0, 29, 20, true),
    .preWaitHid = W(0, 29, 20, true),
    .versionQuery = false,
    .versionWaitSerial = kNone,
    .versionWaitHid = kNone,
    .serialVersionProbe = false,
    .probeWait = kNone,
    .readRule = LinkRule::WhileLinkOpen,
    .readWaitSerial = W(30, 59, 80, true),
    .readWaitsHid = {W(30, 39, 20, true), W(40, 49, 55, true), W(50, 59, 26, true)},
    .afterModelTest = kNone,
    .logsHidReload = true,
    .parserCutWait = W(60, 69, 5),
    .parserFillWait = W(70, 79, 5),
    .afterParser = W(80, 89, 5, true),
    .fillSteps = kFillSteps,
    .parserLogsSuccess = true,
    .wrongModelResetsWriteCounter = false,
    .setsStatusLine = false,
};

using C = Check;
// SAVE tests Pager Number presence after the frequency range; WRITE tests it right after frequency
// presence.
constexpr Check kSaveChecks[] = {
    C::CapcodeCharacters, C::SerialNumberDigits,
    C::FrequencyPresent,  C::Capcode1Multiple8,    C::Capcode3Multiple8, C::Capcode4Multiple8,
    C::Capcode2Multiple8, C::Capcode2RangeTorvek,  C::FrequencyRange,    C::PagerNumberPresent,
    C::CapcodeLengths,    C::LocationCharacters,   C::PagerNumberNotZero};
// Same checks as SAVE, in a different order, so the first failure reported can differ.
constexpr Check kWriteChecks[] = {
    C::CapcodeCharacters, C::SerialNumberDigits,
    C::FrequencyPresent,  C::PagerNumberPresent,  C::Capcode1Multiple8,    C::Capcode3Multiple8,
    C::Capcode4Multiple8, C::Capcode2Multiple8,   C::Capcode2RangeTorvek,  C::FrequencyRange,
    C::CapcodeLengths,    C::LocationCharacters,  C::PagerNumberNotZero};

// The user's choices: a Base ID derives and runs the Multiple rule; a Mode brings its list, capcode 2
// pointing at its first entry, then the mode routine.
constexpr ChoiceStep kBaseIdChosen[] = {ChoiceStep::DeriveCapcodes, ChoiceStep::MultipleChanged};
// ModeChange must run first, bringing the mode's Base ID list and pointing capcode 2 at its first
// entry, before ApplyMode and the form switch use them.
constexpr ChoiceStep kModeChosen[] = {ChoiceStep::ModeChange, ChoiceStep::ApplyMode,
                                      ChoiceStep::SwitchFormUnlessTyped};

// Starts on the HME Base ID list; the page's mode later brings its own list. The start runs the
// mode routine, then takes the first Base ID.
const PageTable& Table() {
    static const PageTable table{
        .model = PagerModel::Torvek,
        .baseIds = BaseIdList::TorvekHme,
        .baseIdFilledAtStart = false,
        .baseIdTemplate = {},
        .modes = kModes,
        .alerts = kAlerts,
        .alertTimes = kShortAlertTimes,
        .voiceMessages = kNoVoice,
        .voiceEnabled = false,
        .fillsWriteCounter = false,
        .modeList = ModeListRule::FollowsPage,
        .startCapcodes = StartCapcodes::ModeRoutineThenFirstBaseId,
        .disconnectAtStartWhileLinkClosed = false,
        .baseIdChosen = kBaseIdChosen,
        .modeChosen = kModeChosen,
    };
    return table;
}

// An O code with no mode text gives an empty decoding. HME is decided before the "000" case, so an
// HME prefix of 0 gives entry -1. "0050032" with "+8" gives entry 4 and pager 4, mirroring
// NextPagerOf.
Capcode2Decoding DecodeCapcode2(PagerModel model, const ReadCapcodes& d) {
    const int l3 = Num(FirstChars(d.c2, 3));
    const int r4 = Num(LastChars(d.c2, 4));
    const std::optional<std::string_view> mode = modeText(model, d.modeWireCode);
    if (!mode) return {};
    auto entry = [&](int index) { return BaseIdTextAt(model, *mode, index); };
    if (*mode == "HME") return {entry(l3 - 1), Number(d.plus8 ? r4 / 8 : r4)};
    // A "000" prefix in the other modes means entry 0, with the pager always divided by 8.
    if (l3 == 0) return {entry(0), Number(r4 / 8)};
    if (*mode == "VANTO-DESK") return {entry(l3 - 7), Number(d.plus8 ? r4 / 8 : r4)};
    // VANTO-SERV and VANTO-MGR: Base ID 200 puts 0072 in front of capcode 2 and 200 in front
    // of capcode 3; other Base IDs stand in front of capcode 4.
    if (FirstChars(d.c2, 4) == "0072" || FirstChars(d.c3, 3) == "200")
        return {entry(193), Number(Num(LastChars(d.c2, 3)) / 8)};
    return {entry(Num(FirstChars(d.c4, 3)) - 7), Number(Num(LastChars(d.c2, 2)))};
}

// HME subtracts 1. The other modes keep 0 and subtract 7 from everything else, so 200 becomes
// entry 193, as DecodeCapcode2 has it.
int BaseIdEntryOfFile(std::string_view modeText, int value) {
    if (modeText == "HME") return value - 1;
    return value == 0 ? 0 : value - 7;
}

}  // namespace

// No select-type variants, and frame 2 is not chosen by firmware.
extern const PagerModelDescriptor kTorvekModel{
    .model = PagerModel::Torvek,
    .traits = &kTraits,
    .write = &kWrite,
    .writeViaSelection = nullptr,
    .read = &kRead,
    .readViaSelection = nullptr,
    .writeChecks = kWriteChecks,
    .saveChecks = kSaveChecks,
    .pageTable = Table,
    .capcodes = &kTorvekCapcodes,
    .decodeCapcode2 = DecodeCapcode2,
    .baseIdEntryOfFile = BaseIdEntryOfFile,
    .fileBaseFromTypedCapcode2 = false,
    .loadEnablesMultipleByBaseId = false,
    .frame2ByFirmware = false,
};
