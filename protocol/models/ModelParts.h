#pragma once
// Pieces the model descriptors share: wait notation, texts and lists that several models use as
// they are, and the arithmetic on capcode 2.
#include <string>
#include <string_view>

#include "protocol/Frames.h"
#include "protocol/NumberText.h"
#include "protocol/CapcodeEngine.h"
#include "protocol/Checks.h"
#include "protocol/CommandTraits.h"
#include "protocol/ModelTraits.h"
#include "protocol/PageTables.h"
#include "protocol/PagerModelDescriptor.h"

namespace model_parts {

inline constexpr WaitSteps kNone{0, -1, 0, false};

// Positions first..last, each after `ms`; `abort`: ends once the link has dropped.
constexpr WaitSteps W(int first, int last, int ms, bool abort = false) { return {first, last, ms, abort}; }

inline constexpr std::string_view kZig = "Write failed - Please confirm 'Zig'";
inline constexpr std::string_view kZigDetail = "Fail - Please confirm 'Zig'";

inline constexpr ListCode kShortAlertTimeCodes[] = {
    {"8 sec", "008"},   {"15 sec", "015"},  {"30 sec", "030"},     {"60 sec", "060"},
    {"120 sec", "120"}, {"180 sec", "180"}, {"Continuous", "255"},
};
// 200 is not 360: the pager's own code for its longest timed alert.
inline constexpr ListCode kLongAlertTimeCodes[] = {
    {"8 sec", "008"},   {"15 sec", "015"},  {"30 sec", "030"},  {"60 sec", "060"},
    {"120 sec", "120"}, {"180 sec", "180"}, {"360 sec", "200"}, {"Continuous", "255"},
};
inline constexpr std::string_view kShortAlertTimes[] = {"8 sec",   "15 sec",  "30 sec",    "60 sec",
                                                        "120 sec", "180 sec", "Continuous"};
inline constexpr std::string_view kLongAlertTimes[] = {"8 sec",   "15 sec",  "30 sec",  "60 sec",
                                                       "120 sec", "180 sec", "360 sec", "Continuous"};
inline constexpr std::string_view kNoMode[] = {"none"};
inline constexpr std::string_view kNoVoice[] = {"none"};

inline std::string Number(long long value) { return std::to_string(value); }
// Capcode digits are at most seven, so their value fits an int.
inline int Num(std::string_view digits) { return static_cast<int>(NumberOf(FirstChars(digits, 9))); }

// Capcode 2 of the page after a write, as the next-pager rules read it.
struct WrittenCapcode2 {
    std::string_view c2;
    long long prefix;   // its first three digits
    long long address;  // its last four
    bool plus8;
    bool increase;
};
inline WrittenCapcode2 WrittenCapcode2Of(const PagerSettings& s) {
    const std::string_view c2 = s.capcodes[1];
    return {c2, NumberOf(FirstChars(c2, 3)), NumberOf(LastChars(c2, 4)), s.multiple == "+8", s.increase == "+1"};
}

}  // namespace model_parts
