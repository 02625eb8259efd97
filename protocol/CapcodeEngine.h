#pragma once
// The capcode engine every model's routines run on. A page fills CapcodeTexts from its controls
// (selected entry texts, edit texts, the box, its marks), calls the routine or handler for the event
// (CapcodeRoutines.h), and applies the CapcodeWrites it gets back: Base ID list, Base ID entry,
// Multiple, capcodes, Pager Number (with the Pager Number change handler held back: the
// UpdateCapcode2 that the change runs is already in the result), enabling, marks, the LOG line;
// last, SetPageEnabled(true) when asked for. The engine knows no model: each model's file hands it
// a CapcodeModel record with its Base ID list and its routines.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/PagerSettings.h"

// What the routines read from a page.
struct CapcodeTexts {
    std::array<std::string, 7> capcodes;  // C1..C7 as shown
    bool manualCapcodes = false;          // CAPCODE box checked (for a box click: its new state)
    std::string baseId;                   // selected Base ID entry text
    std::string pagerNumber;
    std::string multiple;    // "+1" or "+8"
    std::string increase;    // "+1" or "none"
    std::string systemMode;  // TORVEK: "HME", "VANTO-SERV", "VANTO-MGR", "VANTO-DESK"
    bool justWritten = false;
    bool readFilling = false;            // TORVEK: READ is filling the page
    bool multipleChangeRunning = false;  // TORVEK
};

CapcodeTexts CapcodeTextsOf(const PagerSettings& settings, bool justWritten = false);

// The Base ID lists; each is an optional leading "000" followed by a run of values.
enum class BaseIdList {
    Miraldos,   // "000", "008" .. "199"
    Full,       // "000" .. "200" (PELLWIN, ZUNOVEX)
    TorvekHme,  // "001" .. "200"
    TorvekVanto,  // "000", "008" .. "200" (VANTO-SERV, VANTO-MGR)
    TorvekDesk,   // "000", "008" .. "199"
};
std::vector<std::string> BaseIdEntries(BaseIdList list);
std::optional<int> BaseIdEntryOf(BaseIdList list, long long value);  // none when the value is not listed

// What a routine writes; an empty optional is "not written".
struct CapcodeWrites {
    std::array<std::optional<std::string>, 7> capcodes;
    std::optional<std::string> pagerNumber;  // already followed by its UpdateCapcode2
    std::optional<BaseIdList> baseIdList;    // refill the Base ID list with these entries first
    std::optional<int> baseIdEntry;          // then select this entry
    std::optional<std::string> multiple;     // select this Multiple entry ("+1" / "+8")
    std::optional<bool> multipleEnabled;
    std::optional<bool> capcodeBoxEnabled;
    std::optional<bool> capcodeEditsEnabled;  // Base ID and Pager Number get the opposite
    std::optional<std::string> message;       // LOG line: the last text the routine showed
    std::optional<bool> justWritten;
    std::optional<bool> multipleChangeRunning;
    bool setPageEnabled = false;  // TORVEK DeriveCapcodes ends with SetPageEnabled(true)
};

// The texts a page shows once the writes are applied, `list` being the Base ID list it shows
// unless the writes rebuild it (none: no list, so no entry can be selected).
CapcodeTexts ApplyWrites(std::optional<BaseIdList> list, CapcodeTexts texts, const CapcodeWrites& writes);

// One row of a derivation table. Each capcode is a pattern: digits as they are, and
//   {B} Base ID, {pp} "%02d" of P, {ppp} "%03d" of P × 8, {P'} "%04d" of P × 8 with "+8" else of P,
//   {P8} "%04d" of P × 8, {P1} "%04d" of P, {S000} B + "%04d" of P × 8, or "00" + five digits,
//   {V200} "%07d" of (the number "90" + pp) × 8.
enum class MultipleRule { Leave, Enable, Disable };
struct CapcodeRow {
    std::array<const char*, 7> patterns;
    const char* selectMultiple;  // nullptr: leave the selection
    MultipleRule multipleRule;
};
std::string ExpandPattern(std::string_view pattern, std::string_view baseId, long long pager, std::string_view multiple);

// A fixed capcode form: the address that each capcode gets behind its prefix (nullptr: unchanged).
struct CapcodeForm {
    std::array<const char*, 7> addresses;
    bool c5c6PrefixFromC4;  // TORVEK HME: C5 and C6 take C4's first three digits
};

// Rows and forms the TORVEK VANTO-DESK mode shares with the MIRALDOS page.
extern const CapcodeRow kMiraldosRowBase000;
extern const CapcodeRow kMiraldosRowOther;
extern const CapcodeForm kFormC1347Plus1;  // C1, C3, C4, C7 in the "+1" form
extern const CapcodeForm kFormC1347Plus8;

// The first pager number whose "+8" address no longer fits four digits (1250 × 8 = 10000).
inline constexpr long long kFirstFiveDigitPager = 1250;

inline constexpr const char* kCheckCapcode2 = "Please confirm 'Capcode 2'";
inline constexpr const char* kCheckCapcode = "Please confirm 'Capcode'";
inline constexpr const char* kCheckMultiple = "Please confirm Multiple.";

inline bool IsPlus8(std::string_view multiple) { return multiple == "+8"; }
long long PrefixOf(std::string_view capcode);   // the number in the first three digits
long long AddressOf(std::string_view capcode);  // the number in the last four digits

// The page state while a routine runs: reads see earlier writes, and setting the Pager Number runs
// the model's UpdateCapcode2 at once, as the page's change handler does.
class CapcodeWork {
public:
    using Step = void (*)(CapcodeWork&);
    // `list`: the Base ID list the page shows (none: no entry can be selected before a rebuild);
    // `pagerNumberChange`: the model's UpdateCapcode2 on a running state.
    CapcodeWork(const CapcodeTexts& texts, std::optional<BaseIdList> list, Step pagerNumberChange);

    const CapcodeTexts& Now() const { return now_; }
    const CapcodeWrites& Writes() const { return out_; }

    void SetCapcode(int n, std::string text);  // n = 1..7
    void SetPagerNumber(long long value);
    void RebuildBaseIdList(BaseIdList list);
    void SelectBaseIdEntry(int entry);
    // The entry of a value; when it is not listed, an emptied list keeps the value it had before
    // the rebuild (or its first entry), and a standing selection stays.
    void SelectBaseIdValue(long long value);
    void SelectMultiple(std::string text);
    void EnableMultiple(bool enable) { out_.multipleEnabled = enable; }
    void EnableBox(bool enable) { out_.capcodeBoxEnabled = enable; }
    void EnableCapcodeEdits(bool enable) { out_.capcodeEditsEnabled = enable; }
    void ShowMessage(std::string text) { out_.message = std::move(text); }
    void SetJustWritten(bool value);
    void SetMultipleChangeRunning(bool value);
    void RequestSetPageEnabled() { out_.setPageEnabled = true; }

    // mayEnableMultiple false: a row that enables Multiple leaves it as it is (TORVEK readFilling).
    void ApplyRow(const CapcodeRow& row, std::string_view baseId, long long pager, std::string_view multiple,
                  bool mayEnableMultiple = true);
    void ApplyForm(const CapcodeForm& form);

private:
    CapcodeTexts now_;
    CapcodeWrites out_;
    Step pagerNumberChange_;
    BaseIdList list_ = BaseIdList::Full;
    bool hasList_ = false;
    std::string baseIdBeforeRebuild_;
    int pagerNumberDepth_ = 0;
};

// What the user's choice of a Mode does to a page before its mode routine runs: the Base ID list is
// emptied (the mode routine builds the Mode's own), capcode 2 takes this prefix, and the CAPCODE
// box may be unchecked and locked.
struct ModeChoice {
    std::string capcode2Prefix;
    bool clearsCapcodeBox = false;
};

// What a model brings to the engine: the Base ID list its page shows and its routines on a running
// page state (nullptr: the model has no such routine, and running it writes nothing).
struct CapcodeModel {
    std::optional<BaseIdList> (*baseIds)(std::string_view mode);  // none: no list for this Mode
    CapcodeWork::Step updateCapcode2;  // also the Pager Number change handler
    CapcodeWork::Step deriveCapcodes;
    CapcodeWork::Step switchCapcodeForm;
    CapcodeWork::Step applyMode;
    CapcodeWork::Step onMultipleSelected;   // texts.multiple: the new Multiple
    CapcodeWork::Step onCapcodeBoxClicked;  // texts.manualCapcodes: the box's new state
    CapcodeWork::Step afterWrite;           // the closing derivation of WRITE
    bool (*multipleAllowed)(const CapcodeTexts& texts);  // SetPageEnabled's Multiple rule
    // The Mode choice of a page whose Modes bring their own lists; none for an unknown Mode.
    std::optional<ModeChoice> (*modeChoice)(std::string_view mode) = nullptr;
};

// Runs one routine of `model` on a fresh page state and returns what it wrote.
CapcodeWrites RunModelRoutine(const CapcodeModel& model, CapcodeWork::Step CapcodeModel::*routine,
                              const CapcodeTexts& texts);

// A Multiple change while the capcodes are typed: the Pager Number follows capcode 2's address
// (divided by 8 under "+8") and capcode 2 keeps its seven typed digits; an address "+8" cannot
// reach shows `message` instead. Returns whether the Pager Number was set.
bool PagerNumberFollowsTypedCapcode2(CapcodeWork& work, std::string_view message);

// A CAPCODE box click: checked (texts.manualCapcodes) enables the capcode edits, unchecked Base ID
// and Pager Number. All a click does on the pages other than MIRALDOS.
void FollowCapcodeBox(CapcodeWork& work);
