#pragma once
// The checks that WRITE and SAVE run before they send or store a page. The page reads its controls
// into a PagerSettings (after the action's own preparations), calls Validate with its model and
// the action, and on a message shows it with ShowLogLine and ends the action. READ and LOAD check nothing.
#include <optional>
#include <string>
#include <string_view>

#include "protocol/ModelTraits.h"
#include "protocol/PagerSettings.h"

enum class CheckAction { Read, Write, Save, Load };

// The message of the first failing check in the list of the page and action, or none.
// The frequency is judged with every "." removed.
std::optional<std::string> Validate(PagerModel model, CheckAction action, const PagerSettings& settings);

// The location character rule: no code of 0x80 or above (nothing outside 7-bit ASCII) and none of
// 0x0A .. 0x0F. WRITE notes it before its checks.
bool LocationCharactersAllowed(std::string_view location);

// The frequency as the checks and the write frame see it: every "." removed.
std::string FrequencyWithoutDots(std::string_view frequency);
