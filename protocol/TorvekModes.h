#pragma once
// The TORVEK page's system modes: per Mode the Base ID list, the derivation rows, the capcode forms
// and the Multiple rule, as data, and the routines that read them. The TORVEK page reaches the
// routines through CapcodeRoutines.h and applies the CapcodeWrites as CapcodeEngine.h describes; its
// Mode change reads FindTorvekMode.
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

// The Base ID list of a Mode (none for an unknown Mode), its entries, and the entry index of a
// value in it (none when not listed).
std::optional<BaseIdList> TorvekBaseIdList(std::string_view mode);
std::vector<std::string> TorvekBaseIdEntries(std::string_view mode);
std::optional<int> TorvekBaseIdEntryOf(std::string_view mode, long long value);

// SetPageEnabled's rule: Multiple is off in VANTO-SERV and VANTO-MGR, and in VANTO-DESK while
// capcode 2 begins with "000".
bool TorvekMultipleAllowed(std::string_view mode, std::string_view capcode2);

// The TORVEK page's routines, by the Mode in CapcodeTexts::systemMode.
extern const CapcodeModel kTorvekCapcodes;
