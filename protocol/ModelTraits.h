#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

// What differs between the pager models on the wire and in the settings text file, as data; each
// record is part of its model's descriptor (protocol/PagerModelDescriptor.h). WireCodes,
// WriteFrames, ReadReply and SettingsTextFile read these records; the pages and the programmer
// simulator pick the record of their model with TraitsOf.

enum class PagerModel { Miraldos, Torvek, Pellwin, Zunovex };
inline constexpr PagerModel kPagerModels[] = {PagerModel::Miraldos, PagerModel::Torvek, PagerModel::Pellwin,
                                              PagerModel::Zunovex};

// "master" has every right; "dealer" never sees nor sends the serial and location numbers.
enum class AccessLevel { Master, Dealer };

// One entry of a drop-down list and the code that stands for it on the wire and in the file.
struct ListCode {
    std::string_view text;
    std::string_view code;
};

// One field of the READ reply: its marker letters and its width in characters (marker included).
// A width of 0 is a field cut empty and never used; `tested` fields must begin with the marker.
struct ReadField {
    std::string_view marker;
    int width;
    bool tested;
};

struct ModelTraits {
    PagerModel model;
    std::string_view word;                        // "MIRALDOS", ..; also the READ reply's lead
    std::span<const ListCode> alertCodes;         // in list order
    std::span<const ListCode> alertTimeCodes;     // in list order
    std::span<const ListCode> modeCodes;          // TORVEK only; empty elsewhere
    std::string_view fixedModeCode;               // PELLWIN, ZUNOVEX: O is always this
    std::span<const std::string_view> voiceMessages;  // MIRALDOS only
    std::span<const ReadField> readFields;        // READ reply, in order
    bool hasVoice;  // V in frame 2 and the voice line in the file
    bool hasMode;   // O in frame 2 and the mode line in the file
    // READ writes capcode 2 from the reply again after the Pager Number (MIRALDOS, TORVEK); the
    // other pages write the Pager Number last, so their capcode 2 is recomputed.
    bool readRestoresCapcode2;
};

const ModelTraits& TraitsOf(PagerModel model);
// The model word as the programmer, the files, the log and the status line spell it, and back.
// Exact match of a model word; "QUENLARK" and anything else give nothing.
std::string_view ModelWord(PagerModel model);
std::optional<PagerModel> ModelFromWord(std::string_view word);

