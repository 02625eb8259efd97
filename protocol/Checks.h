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

// One check; a model's descriptor lists its WRITE and SAVE checks in the order they run.
enum class Check {
    FrequencyPresent,
    PagerNumberPresent,
    PagerNumberPresentLowercase,  // ZUNOVEX WRITE's wording
    Capcode1Multiple8Always,      // MIRALDOS SAVE: whatever the Multiple
    Capcode1Multiple8,
    Capcode3Multiple8,
    Capcode4Multiple8,
    Capcode2Multiple8,
    Capcode2RangeMiraldosSave,
    Capcode2RangeMiraldosWrite,
    Capcode2RangeTorvek,
    Capcode2RangePellwin,
    FrequencyRange,
    CapcodeLengths,
    CapcodeCharacters,   // no control byte in C1 .. C7, which go into the frames as they stand
    SerialNumberDigits,
    LocationCharacters,
    PagerNumberNotZero,
};

// The message of the first failing check in the list of the page and action, or none.
// The frequency is judged with every "." removed.
std::optional<std::string> Validate(PagerModel model, CheckAction action, const PagerSettings& settings);

// The location character rule: no code of 0x80 or above (nothing outside 7-bit ASCII) and no
// control byte (below 0x20, Frames.h). WRITE notes it before its checks.
bool LocationCharactersAllowed(std::string_view location);

// The serial number's field takes digits only, at most 8 of them; the frame pads it with blanks.
// Empty is allowed (the dealer level, a file saved by a dealer).
bool SerialNumberCharactersAllowed(std::string_view serialNumber);

// The check message for a text (`field` as the page names it, "Capcode 3") that holds a control byte.
std::string ControlByteMessage(std::string_view field);

// The frequency as the checks and the write frame see it: every "." removed.
std::string FrequencyWithoutDots(std::string_view frequency);
