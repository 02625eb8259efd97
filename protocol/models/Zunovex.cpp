// ZUNOVEX: the PELLWIN pager under its own word, with its own waits, READ reply and WRITE wording.
#include "protocol/PellwinCapcodes.h"
#include "protocol/models/Models.h"
#include "protocol/models/Pellwin.h"

namespace {

using namespace model_parts;

constexpr ReadField kReadFields[] = {
    {"C1", 9, true}, {"C2", 9, true}, {"C3", 9, true}, {"C4", 9, true}, {"C5", 9, true},
    {"C6", 9, true}, {"C7", 9, true}, {"B", 2, true},  {"F", 8, true},  {"S", 9, true},
    {"O", 0, false}, {"M", 2, true},  {"A", 4, true},  {"T", 4, true},  {"L", 11, true},
    {"I", 0, false},
};

// Takes PELLWIN's alert codes together with the long alert-time codes and "HME", and the members
// given as {} stay empty.
constexpr ModelTraits kTraits{PagerModel::Zunovex, "ZUNOVEX", pellwin::kAlertCodes, kLongAlertTimeCodes, {}, "HME",
                              {}, kReadFields, false, true, false};

// WRITE holds the exchange busy and ties every wait to the open link. It asks for the connected
// model over the HID mode's transport, takes its next pager from PELLWIN's rule, and leaves the
// write counter where it is.
constexpr WriteTraits kWrite{
    .holdsExchangeBusy = true,
    .firstWaitRule = LinkRule::WhileLinkOpen,
    .firstWaitSerial = W(0, 9, 60, true),
    .firstWaitHid = W(0, 9, 60, true),
    .versionQuery = false,
    .versionWaitSerial = kNone,
    .queryRule = LinkRule::WhileLinkOpen,
    .queryWord = QueryWord::ConnectedModel,
    .queryTransport = QueryTransport::OfHidMode,
    .queryWaitSerial = W(10, 49, 30, true),
    .queryWaitHid = W(10, 39, 7),
    .queryTakesHid = true,
    .removedFromReplies = "",
    .yesAt = YesAt::Ends,
    .notConfirmed = {kZig, kZigDetail},
    .setsStatusLine = false,
    .framesRule = LinkRule::WhileLinkOpen,
    .frame1WaitHid = W(40, 49, 20),
    .frame2WaitSerial = W(50, 90, 20, true),
    .frame2WaitHid = W(50, 89, 50),
    .frame2TakesHid = true,
    .noSuccess = {"Write failed - Failed to Receive successful message from 'ZUNOVEX'",
                  "Fail - Failed to Receive successful message from 'ZUNOVEX'"},
    .nextPager = pellwin::NextPagerOf,
    .advancesWriteCounter = false,
};

// READ skips the version query and the serial probe. The serial read has one wait and the HID read
// three in turn, and the parser's cut, fill and closing waits use PELLWIN's fill steps.
constexpr ReadTraits kRead{
    .holdsExchangeBusy = true,
    .preWaitSerial = W(0, 29, 50, true),
    .preWaitHid = W(0, 29, 50, true),
    .versionQuery = false,
    .versionWaitSerial = kNone,
    .versionWaitHid = kNone,
    .serialVersionProbe = false,
    .probeWait = kNone,
    .readRule = LinkRule::WhileLinkOpen,
    .readWaitSerial = W(30, 59, 25, true),
    .readWaitsHid = {W(30, 39, 20, true), W(40, 49, 55, true), W(50, 59, 26, true)},
    .afterModelTest = kNone,
    .logsHidReload = false,
    .parserCutWait = W(60, 69, 5),
    .parserFillWait = W(70, 79, 5),
    .afterParser = W(80, 89, 5, true),
    .fillSteps = pellwin::kFillSteps,
    .parserLogsSuccess = false,
    .wrongModelResetsWriteCounter = false,
    .setsStatusLine = false,
};

using C = Check;
// The checks run for WRITE, while SAVE takes PELLWIN's list through the descriptor's saveChecks.
constexpr Check kWriteChecks[] = {
    C::CapcodeCharacters, C::SerialNumberDigits,
    C::PagerNumberPresentLowercase, C::FrequencyPresent,   C::Capcode1Multiple8,     C::Capcode3Multiple8,
    C::Capcode4Multiple8,           C::Capcode2Multiple8,  C::Capcode2RangePellwin,  C::FrequencyRange,
    C::CapcodeLengths,              C::LocationCharacters, C::PagerNumberNotZero};

const PageTable& Table() {
    // Built once, on the first call: a copy of PELLWIN's page table with the model set to ZUNOVEX
    // and the disconnect at start while the link is closed turned off.
    static const PageTable table = [] {
        PageTable zunovex = pellwin::Table();
        zunovex.model = PagerModel::Zunovex;
        zunovex.disconnectAtStartWhileLinkClosed = false;
        return zunovex;
    }();
    return table;
}

}  // namespace

// There is no selection variant for READ or WRITE. The capcode 2 decoder and the Base ID lookup of
// a loaded file are PELLWIN's, and LOAD enables Multiple by Base ID.
extern const PagerModelDescriptor kZunovexModel{
    .model = PagerModel::Zunovex,
    .traits = &kTraits,
    .write = &kWrite,
    .writeViaSelection = nullptr,
    .read = &kRead,
    .readViaSelection = nullptr,
    .writeChecks = kWriteChecks,
    .saveChecks = pellwin::kChecks,
    .pageTable = Table,
    .capcodes = &kPellwinCapcodes,  // ZUNOVEX runs the PELLWIN routines
    .decodeCapcode2 = pellwin::DecodeCapcode2,
    .baseIdEntryOfFile = pellwin::BaseIdEntryOfFile,
    .fileBaseFromTypedCapcode2 = false,
    .loadEnablesMultipleByBaseId = true,
    .frame2ByFirmware = false,
};
