#pragma once
// What ZUNOVEX takes over from PELLWIN as it is: the lists, the capcode routines, the READ fill and
// decoding, the settings-file Base rule and the move to the next pager.
#include "protocol/models/ModelParts.h"

namespace pellwin {

inline constexpr ListCode kAlertCodes[] = {
    {"Vibe Only", "V__"},   {"Flash Only", "__L"},   {"Beep Only", "_B_"},           {"Vibe / Flash", "V_L"},
    {"Vibe / Beep", "VB_"}, {"Flash / Beep", "_BL"}, {"Vibe / Flash / Beep", "VBL"}, {"Vibe / Flash(C)", "C__"},
};

// Mode cleared, capcodes, Base ID, mode routine, capcodes again, wait, capcode 2, the rest, Pager
// Number last.
inline constexpr ReadFillStep kFillSteps[] = {
    ReadFillStep::Mode,     ReadFillStep::ModeSettle, ReadFillStep::Capcodes,
    ReadFillStep::BaseId,   ReadFillStep::ModeRoutine, ReadFillStep::Capcodes,
    ReadFillStep::LockBaseIdAndPagerNumber, ReadFillStep::FillWait, ReadFillStep::Capcode2,
    ReadFillStep::Rest,     ReadFillStep::PagerNumber,
};

// PELLWIN WRITE and SAVE, ZUNOVEX SAVE.
inline constexpr Check kChecks[] = {
    Check::CapcodeCharacters, Check::SerialNumberDigits,
    Check::FrequencyPresent,  Check::PagerNumberPresent,  Check::Capcode1Multiple8,    Check::Capcode3Multiple8,
    Check::Capcode4Multiple8, Check::Capcode2Multiple8,   Check::Capcode2RangePellwin, Check::FrequencyRange,
    Check::CapcodeLengths,    Check::LocationCharacters,  Check::PagerNumberNotZero};

NextPager NextPagerOf(const PagerSettings& settings);
const PageTable& Table();
Capcode2Decoding DecodeCapcode2(PagerModel model, const ReadCapcodes& digits);
int BaseIdEntryOfFile(std::string_view modeText, int value);

}  // namespace pellwin
