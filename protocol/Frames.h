#pragma once
#include <string>
#include <string_view>

// The link's frame: SOH, a printable ASCII body, ETX, EOT. Nothing else travels on the wire.
inline constexpr char kSOH = '\x01';
inline constexpr char kETX = '\x03';
inline constexpr char kEOT = '\x04';

inline constexpr std::string_view kIdentifyBody = "PORT";
inline constexpr std::string_view kVersionQueryBody = "PORT?";
inline constexpr std::string_view kReadBody = "READ";

// A byte below 0x20 is never field data: SOH, ETX and EOT would end the frame early or start
// another, a NUL cuts it short where it is copied as a C string, and the rest have no place in a
// pager's settings. The checks refuse such values and LOAD such files; the frame builders and the
// exchange assert it and send nothing rather than a broken frame.
constexpr bool IsControlByte(char c) { return static_cast<unsigned char>(c) < 0x20; }
constexpr bool HoldsControlByte(std::string_view text) {
    for (char c : text)
        if (IsControlByte(c)) return true;
    return false;
}

// SOH body ETX EOT: the serial form of any command, the write frames included. Empty for a body
// that holds a control byte (which the checks keep from ever getting here).
std::string Frame(std::string_view body);
// SOH "PORT" ETX EOT.
std::string IdentifyFrame();
// SOH "PORT?" ETX EOT.
std::string VersionQueryFrame();
// SOH word "?" ETX EOT, the question "are you <word>?".
std::string ModelQueryFrame(std::string_view word);
// SOH "READ" ETX EOT.
std::string ReadFrame();

// The HID output report of a body: report number 0x00, SOH, body, ETX, EOT. Empty for a body that
// holds a control byte, as Frame.
std::string HidReport(std::string_view body);

// Removes every SOH and every ETX EOT pair wherever they stand; a lone ETX or EOT stays.
std::string StripReply(std::string_view text);

// White space as the C library's text reading knows it: blank, tab, the line ends, vertical tab,
// form feed. Separates the tokens of the files beside the executable and of settings text files.
constexpr bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Every occurrence of `word` removed in one pass from left to right, as a text replacement does:
// an occurrence that the removals join together stays. An empty word removes nothing.
std::string WithoutEvery(std::string_view text, std::string_view word);
