#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/CapcodeEngine.h"
#include "protocol/ModelTraits.h"

// What the model pages hold, as data: list contents, fill rules and enabling rules. Each model's
// table is part of its descriptor (protocol/models/). The page skeleton reads these tables; a
// model page holds only behaviour that is really its own. The list
// texts are part of the wire contract and of the settings text file: keep them byte for byte.

// Who decides whether the Mode list is enabled.
enum class ModeListRule {
    DisabledAtStart,  // disabled at page start and never enabled
    FollowsPage,      // enabled and disabled with the page
    AlwaysDisabled,
};

// What the page start does for the capcodes once the fields have their defaults.
enum class StartCapcodes {
    Derive,                         // derive the capcodes
    ModeRoutineThenFirstBaseId,     // arm and run the mode routine, then select the first Base ID
    DeriveThenModeRoutine,          // derive, then arm and run the mode routine
};

// A step that a user's choice in a list runs on the page, in the order its table lists them.
enum class ChoiceStep {
    DeriveCapcodes,
    UpdateCapcode2,
    SwitchFormUnlessTyped,  // the capcode form of the Multiple, unless the CAPCODE box is checked
    MultipleChanged,        // the Multiple-change handler
    ApplyMode,              // the mode routine
    ModeChange,  // the Mode's ModeChoice (CapcodeEngine.h); an unknown Mode ends the steps here
};

struct PageTable {
    std::optional<PagerModel> model;  // none for the idle page
    BaseIdList baseIds;        // the list at page start (TORVEK: the mode routine rebuilds it by Mode)
    bool baseIdFilledAtStart;  // otherwise the list is the template's (or the mode routine's)
    std::span<const std::string_view> baseIdTemplate;  // empty when filled otherwise
    std::span<const std::string_view> modes;
    std::span<const std::string_view> alerts;
    std::span<const std::string_view> alertTimes;
    std::span<const std::string_view> voiceMessages;
    bool voiceEnabled;      // voice list follows the page state; otherwise always disabled
    bool fillsWriteCounter; // invisible list 1011 gets "0001" .. "5000"
    ModeListRule modeList;
    StartCapcodes startCapcodes;
    bool disconnectAtStartWhileLinkClosed;
    // What the user's choice runs: in the Base ID list, in the Mode list (once the page start has
    // armed the mode routine), in the invisible write counter.
    std::span<const ChoiceStep> baseIdChosen = {};
    std::span<const ChoiceStep> modeChosen = {};
    std::span<const ChoiceStep> writeCounterChosen = {};
};

// The idle page's template carries the PELLWIN lists; the page never reads them.
const PageTable& IdleTable();
// The table of a model's descriptor.
const PageTable& PageTableFor(PagerModel model);

// Lists that are the same on every page.
inline constexpr std::string_view kBaudRates[] = {"512 Bps", "1200 Bps"};
inline constexpr std::string_view kIncreases[] = {"+1", "none"};
inline constexpr std::string_view kMultiples[] = {"+1", "+8"};
inline constexpr int kDefaultMultipleEntry = 1;  // "+8"

inline constexpr std::string_view kDefaultFrequency = "4575750";
inline constexpr std::string_view kDefaultSerialNumber = "12345678";
inline constexpr std::string_view kDefaultLocationNumber = "0123456789";
inline constexpr std::string_view kDefaultPagerNumber = "1";

// Text limits of the edits.
inline constexpr int kCapcodeLimit = 7;
inline constexpr int kFrequencyLimit = 7;
inline constexpr int kSerialNumberLimit = 8;
inline constexpr int kPagerNumberLimit = 4;
inline constexpr int kLocationNumberLimit = 10;

// The settings a page of `table` holds at its start, before its start routines run: each list at
// its first entry (Base ID: of the list the table starts with), Multiple "+8", the default texts,
// no capcodes. A dealer's page leaves the serial and location numbers empty.
PagerSettings StartSettings(const PageTable& table, AccessLevel access);

// The invisible write counter of the MIRALDOS page: "0001" .. "5000".
std::vector<std::string> WriteCounterEntries();
