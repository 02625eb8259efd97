#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "protocol/ModelTraits.h"
#include "protocol/PagerSettings.h"
#include "protocol/WaitSteps.h"

// What differs between the pages' WRITE and READ, as data: every wait (positions, step length,
// whether it ends when the link drops), which steps run only while the link is open, the query
// words, the reply tests and the failure texts. One orchestration per command reads these; a
// reader compares two models by comparing two rows. Each model's rows live in its descriptor
// (protocol/models/); PELLWIN has two, as the select-type dialog (pellwinViaSelection) changes
// its waits and words.

// A step that needs the link; skipped (nothing sent, no wait) when linkOpen is off.
enum class LinkRule { Always, WhileLinkOpen };

// Where the model query's serial form goes and which word it carries.
enum class QueryWord { ConnectedModel, Miraldos };
enum class QueryTransport { OfHidMode, SerialAlways };
// Where "YES" must stand in the stripped serial reply to the model query.
enum class YesAt { Begins, Ends };

// Texts a failure shows on the LOG line and writes as the activity-log detail.
struct FailureTexts {
    std::string_view logLine;
    std::string_view detail;
};

// How WRITE moves the page on to the next pager (Pager Number and Base ID from capcode 2).
struct NextPager {
    std::string pagerNumber;        // from capcode 2, before the plus one
    std::optional<int> baseIdEntry; // none: the Base ID stays as it is
    bool plusOne = false;
    bool advanceWriteCounter = false;
};
// `settings`: the page as it stands after the successful write.
using NextPagerRule = NextPager (*)(const PagerSettings& settings);

struct WriteTraits {
    bool holdsExchangeBusy;
    // Step 5.
    LinkRule firstWaitRule;
    WaitSteps firstWaitSerial, firstWaitHid;
    // Step 8: the MIRALDOS version query (HID: "PORT" sent, no wait).
    bool versionQuery;
    WaitSteps versionWaitSerial;
    // Steps 11 and 12.
    LinkRule queryRule;
    QueryWord queryWord;
    QueryTransport queryTransport;
    WaitSteps queryWaitSerial, queryWaitHid;
    bool queryTakesHid;
    std::string_view removedFromReplies;  // TORVEK: its programmer names itself before its answers
    YesAt yesAt;
    FailureTexts notConfirmed;
    bool setsStatusLine;
    // Steps 15 to 17.
    LinkRule framesRule;
    WaitSteps frame1WaitHid;  // serial: frame 2 follows at once
    WaitSteps frame2WaitSerial, frame2WaitHid;
    bool frame2TakesHid;
    FailureTexts noSuccess;
    // Step 19.
    NextPagerRule nextPager;
    bool advancesWriteCounter;
};

const WriteTraits& WriteTraitsOf(PagerModel model, bool pellwinViaSelection);

// One step of READ's fill of the page; a model's row lists them in its order, its waits in between.
enum class ReadFillStep {
    StatusLine,                // the status line with the version, when the row sets it
    Capcodes,                  // capcodes 1 .. 7
    CapcodesButSecond,         // capcodes 1, 3 .. 7
    Capcode2,
    BaseId,                    // when the reply gave one
    PagerNumber,               // when the reply gave one
    Rest,                      // baud rate, frequency, serial number, Multiple, alert, alert time, location
    VoiceMessage,
    FillWait,                  // the parser's fill wait
    ModeWithItsBaseIdList,     // the Mode, with the Base ID list it brings
    Mode,                      // the Mode only
    ModeSettle,                // the rebuilt Mode and Base ID lists settle (kModeSettleMs)
    ReadFillingOn,
    ModeEnabling,
    ModeRoutine,
    LockBaseIdAndPagerNumber,
};

// The Mode-carrying pages let their rebuilt Mode and Base ID lists settle this long.
inline constexpr int kModeSettleMs = 200;

struct ReadTraits {
    bool holdsExchangeBusy;
    // Before the read frame, only while the link is open (MIRALDOS: none).
    WaitSteps preWaitSerial, preWaitHid;
    // The MIRALDOS version query: serial "PORT?" with versionWaitSerial, HID nothing but versionWaitHid.
    bool versionQuery;
    WaitSteps versionWaitSerial, versionWaitHid;
    // PELLWIN through the select-type dialog: "PORT?" on the serial channel whatever the
    // transport; the reply is discarded.
    bool serialVersionProbe;
    WaitSteps probeWait;
    LinkRule readRule;  // the read frame and the parser
    WaitSteps readWaitSerial;
    WaitSteps readWaitsHid[3];  // each followed by a HID take; unused ones have last < first
    WaitSteps afterModelTest;   // MIRALDOS only
    bool logsHidReload;         // "ReLoad : " + the HID accumulator
    WaitSteps parserCutWait;
    WaitSteps parserFillWait;
    WaitSteps afterParser;      // only while the link is open
    std::span<const ReadFillStep> fillSteps;
    bool parserLogsSuccess;     // TORVEK logs "Successfully read." from its parser too
    bool wrongModelResetsWriteCounter;
    bool setsStatusLine;
};

const ReadTraits& ReadTraitsOf(PagerModel model, bool pellwinViaSelection);

// The sum of the waits a command prescribes when every step runs (for the benchmark).
int PrescribedWriteMs(PagerModel model, bool pellwinViaSelection, bool hid);
int PrescribedReadMs(PagerModel model, bool pellwinViaSelection, bool hid);
int TotalMs(const WaitSteps& steps);

// ---- the reply tests ----

// Whether the programmer confirmed the model: the stripped serial reply (with the row's word
// removed) holds "YES" where the row says, or the HID reply taken in this exchange begins with it.
bool ModelConfirmed(const WriteTraits& traits, std::string_view strippedReply, std::string_view hidReply);

// Exactly "SUCCESS" after stripping (and the row's word removed), or exactly "SUCCESS" over HID.
bool WriteSucceeded(const WriteTraits& traits, std::string_view strippedReply, std::string_view hidReply);

