#pragma once
// The TORVEK page's system modes: per Mode the Base ID list, the derivation rows, the capcode forms
// and the Multiple rule, as data. The TORVEK page reaches these through the model-word functions
// of CapcodeEngine.h (model "TORVEK") and applies the CapcodeWrites as described there; it uses
// TorvekBaseIdEntries for its Mode changes and TorvekMultipleAllowed in SetPageEnabled.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/CapcodeEngine.h"

inline constexpr const char* kTorvekModeNames[] = {"HME", "VANTO-SERV", "VANTO-MGR", "VANTO-DESK"};

struct TorvekMode {
    std::string_view name;
    BaseIdList baseIds;
    bool pagerInTwoDigits;    // VANTO-SERV, VANTO-MGR: capcode 2 holds "90" + pp, pagers up to 60
    bool boxEnabledByMode;    // ApplyMode enables the CAPCODE box (HME, VANTO-DESK)
    bool boxClearedOnChange;  // choosing the Mode unchecks and disables the box (VANTO-SERV, VANTO-MGR)
    const CapcodeRow* rowBase000;  // rows by Base ID: "000", "200", any other
    const CapcodeRow* rowBase200;
    const CapcodeRow* rowOther;
    const CapcodeForm* formPlus1;  // SwitchCapcodeForm; nullptr: no change
    const CapcodeForm* formPlus8;
};

const TorvekMode* FindTorvekMode(std::string_view name);  // nullptr for an unknown Mode

// The Base ID list of a Mode, and the entry index of a value in it (none when not listed).
std::vector<std::string> TorvekBaseIdEntries(std::string_view mode);
std::optional<int> TorvekBaseIdEntryOf(std::string_view mode, long long value);

// SetPageEnabled's rule: Multiple is off in VANTO-SERV and VANTO-MGR, and in VANTO-DESK while
// capcode 2 begins with "000".
bool TorvekMultipleAllowed(std::string_view mode, std::string_view capcode2);

namespace torvek {
CapcodeWrites DeriveCapcodes(const CapcodeTexts& texts);
CapcodeWrites UpdateCapcode2(const CapcodeTexts& texts);
CapcodeWrites SwitchCapcodeForm(const CapcodeTexts& texts);
CapcodeWrites ApplyMode(const CapcodeTexts& texts);
CapcodeWrites OnMultipleSelected(const CapcodeTexts& texts);  // texts.multiple: the new Multiple
CapcodeWrites AfterWrite(const CapcodeTexts& texts);

// UpdateCapcode2 on a running page state: the TORVEK Pager Number change handler.
void RunUpdateCapcode2(CapcodeWork& work);
}  // namespace torvek
