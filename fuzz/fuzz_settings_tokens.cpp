// Quenlark.ini reader: three whitespace-separated tokens. The input is the file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "protocol/SettingsTokens.h"
#include "fuzz/FuzzCheck.h"
#include "protocol/Frames.h"

namespace {

bool IsToken(const std::string& token) {
    for (char c : token)
        if (IsWhiteSpace(c)) return false;
    return token.size() <= kMaxIniTokenLength;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const SettingsTokens tokens = ParseSettingsFile(bytes);
    FUZZ_CHECK(IsToken(tokens.headerToken) && IsToken(tokens.versionToken));
    FUZZ_CHECK(tokens.connectCount >= 0 && tokens.connectCount <= 1000000000);
    FUZZ_CHECK(tokens.headerToken.empty() <= tokens.versionToken.empty());

    // Blanks and line ends separate alike.
    std::string blanks = bytes;
    for (char& c : blanks)
        if (IsWhiteSpace(c)) c = ' ';
    FUZZ_CHECK(ParseSettingsFile(blanks) == tokens);

    // What a connection writes reads back the same, one count further on.
    if (!tokens.headerToken.empty() && !tokens.versionToken.empty()) {
        SettingsTokens next = tokens;
        next.connectCount = tokens.connectCount < 1000000000 ? tokens.connectCount + 1 : tokens.connectCount;
        FUZZ_CHECK(ParseSettingsFile(ComposeSettingsFile(next)) == next);
    }

    const std::string title = WindowTitleFor(tokens.versionToken);
    FUZZ_CHECK(title.starts_with("::: QUENLARK ver ") && title.ends_with(" :::"));
    FUZZ_CHECK(title.size() <= tokens.versionToken.size() + 21);
    return 0;
}
