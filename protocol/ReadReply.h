#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "protocol/ModelTraits.h"
#include "protocol/PageUpdate.h"
#include "protocol/WriteFrames.h"

// The READ reply: the model word followed by fixed-width fields. The page hands ParseReadReply the
// raw serial text (or the HID accumulator) after its wait and applies the result; the simulator
// builds its reply with ComposeReadReply from what the write frames stored.

enum class ReadOutcome { NoReply, WrongModel, Empty, DataError, Success };

// What the parser shows (and the TORVEK parser logs) when the markers validate.
inline constexpr std::string_view kReadSucceeded = "Successfully read.";

struct ReadResult {
    ReadOutcome outcome = ReadOutcome::NoReply;
    std::string message;      // LOG line and "read" activity-log detail
    std::string parsedText;   // the text the parser cut (shown by the echo option)
    std::vector<std::string> fields;  // its fields, one echo box each
    // The parser runs on every outcome, and its markers decide alone: a text without the model
    // word in front can validate, so the page is filled and then told "Not a <model>".
    bool readSucceeded = false;
    // Filled when readSucceeded. The page applies systemMode first (TORVEK rebuilds its Base ID
    // list from it), then the rest; when traits.readRestoresCapcode2 it writes capcode 2 again
    // after the Pager Number, otherwise it writes the Pager Number last.
    PageUpdate update;
};

// `serialReply`: ResponseText as taken, framing included (it must begin with SOH). `hidReply`: the
// HID accumulator, already stripped. The serial reply is used when it is framed, else the HID one.
ReadResult ParseReadReply(PagerModel model, std::string_view serialReply, std::string_view hidReply,
                          AccessLevel accessLevel);

// The field run cut by the model's widths: one text per field, short or empty past the end.
std::vector<std::string> CutReadFields(PagerModel model, std::string_view fieldRun);

// The reply body (model word + field run, no framing) holding the stored wire fields. Location and
// voice are left out when empty (what an old MIRALDOS frame 2 leaves).
std::string ComposeReadReply(PagerModel model, const WireFields& stored);
