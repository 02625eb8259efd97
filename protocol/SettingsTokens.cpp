/*
 * Reads the settings file as three whitespace-separated tokens (header, version word, connection
 * count), writes them back one per line, and builds the window title from the version word.
 */
#include "protocol/SettingsTokens.h"

#include <algorithm>

#include "protocol/Frames.h"

namespace {

// Reads the next whitespace-separated token; empty at the end.
std::string NextToken(const std::string& bytes, std::size_t& at) {
    while (at < bytes.size() && IsWhiteSpace(bytes[at])) ++at;
    const std::size_t start = at;
    while (at < bytes.size() && !IsWhiteSpace(bytes[at])) ++at;
    // at already stands past the whole token, so a longer token keeps only its first
    // kMaxIniTokenLength characters; at the end of the text start equals at and the result is
    // empty.
    return bytes.substr(start, std::min(at - start, kMaxIniTokenLength));
}

int LeadingNumber(const std::string& text) {
    long long value = 0;
    for (char c : text) {
        // Only leading digits count: "12x" gives 12, while "x5" or a missing third token gives 0.
        if (c < '0' || c > '9') break;
        // A count never gets near this; held there so that counting up can never overflow.
        value = std::min(value * 10 + (c - '0'), 1000000000LL);
    }
    return static_cast<int>(value);
}

}  // namespace

SettingsTokens ParseSettingsFile(const std::string& bytes) {
    SettingsTokens tokens;
    std::size_t at = 0;
    tokens.headerToken = NextToken(bytes, at);
    tokens.versionToken = NextToken(bytes, at);
    tokens.connectCount = LeadingNumber(NextToken(bytes, at));
    return tokens;
}

std::string ComposeSettingsFile(const SettingsTokens& tokens) {
    return tokens.headerToken + "\n" + tokens.versionToken + "\n" + std::to_string(tokens.connectCount) + "\n";
}

std::string WindowTitleFor(const std::string& versionToken) {
    return "::: QUENLARK ver " + WithoutEvery(versionToken, "ver") + " :::";
}
