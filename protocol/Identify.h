#pragma once
#include <string>
#include <string_view>

// Model words, as the programmer names itself and as the pages ask for it.
inline constexpr std::string_view kMiraldos = "MIRALDOS";
inline constexpr std::string_view kTorvek = "TORVEK";
inline constexpr std::string_view kPellwin = "PELLWIN";
inline constexpr std::string_view kZunovex = "ZUNOVEX";
inline constexpr std::string_view kQuenlark = "QUENLARK";  // a programmer without a fixed model

struct Identity {
    std::string model;        // empty: not recognised
    std::string versionCode;  // the last four characters of the stripped serial reply
};

// The identify evaluation of a connect. `responseText` is the serial reply as taken (framing still
// in it), `hidReplyText` the HID reply. The serial test is exact equality once the version code is
// removed everywhere; the HID test compares a prefix of the word's length; first match wins and
// "QUENLARK" is recognised on the serial path only.
Identity EvaluateIdentify(const std::string& responseText, const std::string& hidReplyText);

// The version code in a HID identify reply that begins with `word` (framing removed): the last four
// characters after the word, as the serial reply's last four are taken; empty when only the word
// came.
std::string HidVersionCode(std::string_view hidReplyText, std::string_view word);

// The port search's test on a stripped reply: a prefix test, so the version code does not matter.
// Returns the model word or an empty text.
std::string PortSearchModel(const std::string& strippedReply);

// The four characters at positions 9 to 12 of the raw reply to the version query (position 0 is
// the SOH); shorter when the reply is short, empty when it has no ninth character.
std::string VersionCodeFromReply(const std::string& responseText);

// True when `text` begins with `word` (the comparison by a prefix of the word's own length).
bool StartsWithWord(std::string_view text, std::string_view word);
