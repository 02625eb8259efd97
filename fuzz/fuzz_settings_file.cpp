// Settings text file reader. First byte: bits 0-1 the model, bit 2 the dealer level; 0xFF
// also pads the file with trailing white space to the size limit and one byte past it (rare,
// as it is slow). The rest is the file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "protocol/Frames.h"
#include "protocol/SettingsTextFile.h"
#include "protocol/WireCodes.h"

namespace {

bool Same(const SettingsFileLoad& a, const SettingsFileLoad& b) {
    return a.outcome == b.outcome && a.message == b.message && a.update == b.update;
}

void CheckTokens(std::string_view bytes) {
    const std::vector<std::string> tokens = SettingsFileTokens(bytes, bytes.size() + 1);
    std::string joined;
    for (const std::string& token : tokens) {
        FUZZ_CHECK(!token.empty());
        for (char c : token) FUZZ_CHECK(!IsWhiteSpace(c));
        joined += token;
    }
    std::string kept;
    for (char c : bytes)
        if (!IsWhiteSpace(c)) kept += c;
    FUZZ_CHECK(joined == kept);
    const std::vector<std::string> first = SettingsFileTokens(bytes, kSettingsFileLines);
    FUZZ_CHECK(first.size() == std::min(tokens.size(), kSettingsFileLines));
    for (std::size_t i = 0; i < first.size(); ++i) FUZZ_CHECK(first[i] == tokens[i]);
}

void CheckLoaded(PagerModel model, std::string_view bytes, const SettingsFileLoad& load, bool dealer) {
    const ModelTraits& traits = TraitsOf(model);
    const std::vector<std::string> tokens = SettingsFileTokens(bytes, kSettingsFileLines);
    FUZZ_CHECK(tokens.size() == kSettingsFileLines && tokens[0] == traits.word);
    for (const std::string& token : tokens) FUZZ_CHECK(token.size() <= kMaxSettingsTokenLength && !HoldsControlByte(token));

    const PageUpdate& u = load.update;
    // Edits take characters the file holds.
    auto inFile = [&](const std::optional<std::string>& text) { return text && bytes.find(*text) != std::string_view::npos; };
    for (const auto& capcode : u.capcodes) FUZZ_CHECK(inFile(capcode) && capcode->size() <= 7);
    FUZZ_CHECK(inFile(u.frequency) && u.frequency->size() <= 7);
    FUZZ_CHECK(u.pagerNumber && u.pagerNumber->size() <= kMaxSettingsTokenLength);
    if (dealer) {
        FUZZ_CHECK(!u.serialNumber && !u.locationNumber);
    } else {
        FUZZ_CHECK(inFile(u.serialNumber) && u.serialNumber->size() <= 8);
        FUZZ_CHECK(u.serialNumber->find_first_not_of("0123456789") == std::string::npos);
        FUZZ_CHECK(u.locationNumber && u.locationNumber->size() <= 10);
    }
    CheckListsTakeTheirOwnEntries(model, u);
    FUZZ_CHECK(u.increase == "+1" || u.increase == "none");
    FUZZ_CHECK(u.baseId.has_value());
    if (!u.baseId->empty()) FUZZ_CHECK(u.baseId->size() == 3);

    // What follows the 19th token is not looked at.
    std::string longer(bytes);
    longer += '\n';
    longer.append(bytes.substr(0, kMaxSettingsFileSize - std::min(kMaxSettingsFileSize, longer.size())));
    FUZZ_CHECK(Same(ParseSettingsTextFile(model, longer, dealer ? AccessLevel::Dealer : AccessLevel::Master), load));
}

}  // namespace

// The first byte picks model and level; the value 0xFF has bits 0-1 at 3 and bit 2 set, so the
// padding checks run only for model 3 at dealer level.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const PagerModel model = static_cast<PagerModel>(data[0] & 3);
    const bool dealer = (data[0] & 4) != 0;
    const bool padToLimit = data[0] == 0xFF;
    const AccessLevel access = dealer ? AccessLevel::Dealer : AccessLevel::Master;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    CheckTokens(bytes);
    const SettingsFileLoad load = ParseSettingsTextFile(model, bytes, access);
    FUZZ_CHECK(!load.message.empty());
    if (load.outcome != LoadOutcome::Loaded) FUZZ_CHECK(load.update == PageUpdate{});  // a refused file changes nothing
    else CheckLoaded(model, bytes, load, dealer);

    // Blanks and line ends separate alike.
    std::string blanks(bytes);
    for (char& c : blanks)
        if (IsWhiteSpace(c)) c = ' ';
    FUZZ_CHECK(Same(ParseSettingsTextFile(model, blanks, access), load));

    if (padToLimit && bytes.size() <= kMaxSettingsFileSize) {
        std::string padded(bytes);
        padded.resize(kMaxSettingsFileSize, '\n');
        FUZZ_CHECK(Same(ParseSettingsTextFile(model, padded, access), load));
        padded += '\n';
        const SettingsFileLoad tooLarge = ParseSettingsTextFile(model, padded, access);
        FUZZ_CHECK(tooLarge.outcome == LoadOutcome::TooLarge && tooLarge.update == PageUpdate{});
    }
    return 0;
}
