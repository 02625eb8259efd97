/*
 * Builds the byte frames sent to the programmer and cleans its replies. A body is wrapped as SOH,
 * body, ETX, EOT, and a HID report puts a NUL first. The builders refuse any body holding a
 * control byte. StripReply removes SOH bytes and ETX–EOT pairs, and WithoutEvery removes a word's
 * occurrences.
 */
#include "protocol/Frames.h"

#include <cassert>
#include <cstdio>

namespace {
// The body is printable ASCII, so the formats below produce exactly body size + framing.
std::string Format(const char* format, std::string_view body, std::size_t extra) {
    const std::string text(body);
    // One byte extra is kept for snprintf's closing NUL. The final resize drops it and keeps only
    // the `n` characters written.
    std::string out(text.size() + extra + 1, '\0');
    const int n = std::snprintf(out.data(), out.size(), format, kSOH, text.c_str(), kETX, kEOT);
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}
}  // namespace

std::string Frame(std::string_view body) {
    assert(!HoldsControlByte(body));
    // With assertions off, a body holding a control byte yields an empty string, not a frame.
    if (HoldsControlByte(body)) return {};
    return Format("%c%s%c%c", body, 3);
}

std::string IdentifyFrame() {
    char out[8];
    std::snprintf(out, sizeof out, "%cPORT%c%c", kSOH, kETX, kEOT);
    // The frame is 7 bytes: SOH, the four letters, ETX and EOT. The eighth byte of the buffer
    // holds snprintf's NUL.
    return std::string(out, 7);
}

std::string VersionQueryFrame() { return ModelQueryFrame("PORT"); }

std::string ModelQueryFrame(std::string_view word) {
    assert(!HoldsControlByte(word));
    if (HoldsControlByte(word)) return {};
    // Four bytes are added around the word: SOH, "?", ETX and EOT. "PORT" gives an 8-byte frame.
    return Format("%c%s?%c%c", word, 4);
}

std::string ReadFrame() {
    char out[8];
    std::snprintf(out, sizeof out, "%cREAD%c%c", kSOH, kETX, kEOT);
    return std::string(out, 7);
}

std::string HidReport(std::string_view body) {
    // "%c%c%s%c%c" with 0, 1, body, 3, 4: the leading NUL would end a C string, so build it directly.
    assert(!HoldsControlByte(body));
    if (HoldsControlByte(body)) return {};
    std::string out;
    out.reserve(body.size() + 4);
    out.push_back('\0');
    out.push_back(kSOH);
    out.append(body);
    out.push_back(kETX);
    out.push_back(kEOT);
    return out;
}

std::string StripReply(std::string_view text) {
    // SOH first, then the pairs: a pair split by an SOH is still a pair.
    std::string noSoh;
    noSoh.reserve(text.size());
    for (char c : text)
        if (c != kSOH) noSoh.push_back(c);
    std::string out;
    out.reserve(noSoh.size());
    for (std::size_t i = 0; i < noSoh.size(); ++i) {
        // Removing the SOH bytes first makes "A", ETX, SOH, EOT, "B" become "AB". A lone ETX, or
        // an ETX that ends the text, is kept.
        if (noSoh[i] == kETX && i + 1 < noSoh.size() && noSoh[i + 1] == kEOT) {
            ++i;
            continue;
        }
        out.push_back(noSoh[i]);
    }
    return out;
}

std::string WithoutEvery(std::string_view text, std::string_view word) {
    if (word.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    // The search resumes after each match, so matches never overlap. "aXYbXY" without "XY" is
    // "ab". An empty word returns the text unchanged.
    for (std::size_t at; (at = text.find(word, from)) != std::string_view::npos; from = at + word.size())
        out.append(text.substr(from, at - from));
    out.append(text.substr(from));
    return out;
}
