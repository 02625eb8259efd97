#pragma once
// The TORVEK mode table as the user meets it: one row per mode, Base ID, Multiple and Pager Number,
// with the capcodes shown once the form of the Multiple is applied. The routines and the page are
// both held to these rows.
#include <array>

struct TorvekModeRow {
    const char* mode;
    const char* baseId;
    const char* multiple;
    const char* pagerNumber;
    std::array<const char*, 7> capcodes;
    const char* multipleAfter;
    bool multipleEnabled;
};

inline constexpr TorvekModeRow kTorvekModeRows[] = {
    {"VANTO-SERV", "000", "+8", "5",
     {"0079928", "0000040", "0100000", "0000000", "0000000", "0000000", "0708000"}, "+8", false},
    {"VANTO-SERV", "200", "+8", "5",
     {"2000800", "0072040", "2000000", "2001040", "2002040", "2003040", "0708000"}, "+8", false},
    {"VANTO-SERV", "050", "+1", "7",
     {"0509991", "0509007", "0509980", "0509107", "0509207", "0509307", "0701000"}, "+1", false},
    {"VANTO-MGR", "000", "+8", "5",
     {"0900000", "0000040", "0100000", "0000000", "0000000", "0000000", "0708000"}, "+8", false},
    {"VANTO-MGR", "200", "+8", "5",
     {"2000800", "0072040", "2000000", "2001040", "2002040", "2003040", "0708000"}, "+8", false},
    {"VANTO-MGR", "050", "+1", "7",
     {"0509989", "0509007", "0509980", "0509107", "0509207", "0509307", "0701000"}, "+1", false},
    {"VANTO-DESK", "000", "+8", "5",
     {"0009984", "0000040", "0000000", "0009992", "0079992", "0079984", "0708000"}, "+8", false},
    {"VANTO-DESK", "050", "+8", "5",
     {"0509984", "0500040", "0500000", "0509992", "0509999", "0509998", "0708000"}, "+8", true},
    {"VANTO-DESK", "050", "+1", "5",
     {"0501248", "0500005", "0500000", "0501249", "0509999", "0509998", "0701000"}, "+1", true},
    {"HME", "010", "+8", "5",
     {"0107288", "0100040", "0100000", "0107296", "0107304", "0107312", "0708000"}, "+8", true},
    {"HME", "010", "+1", "5",
     {"0100911", "0100005", "0100000", "0100912", "0100913", "0100914", "0701000"}, "+1", true},
};
