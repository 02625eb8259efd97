// Identify evaluation and reply stripping. First byte: where the rest splits into the serial
// reply (before) and the HID reply (after).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "protocol/Frames.h"
#include "protocol/Identify.h"

namespace {

bool IsModelWord(const std::string& word) {
    return word == kMiraldos || word == kTorvek || word == kPellwin || word == kZunovex;
}

void CheckStrip(std::string_view text) {
    const std::string stripped = StripReply(text);
    FUZZ_CHECK(stripped.size() <= text.size());
    FUZZ_CHECK(stripped.find(kSOH) == std::string::npos);
    if (text.find_first_of(std::string{kSOH, kETX}) == std::string_view::npos) FUZZ_CHECK(stripped == text);
    // The framing around a reply goes with it.
    const std::string framed = std::string(1, kSOH) + std::string(text) + kETX + kEOT;
    FUZZ_CHECK(StripReply(framed) == stripped);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t split = data[0] % (rest.size() + 1);
    const std::string serial = rest.substr(0, split);
    const std::string hid = rest.substr(split);

    CheckStrip(rest);

    const Identity identity = EvaluateIdentify(serial, hid);
    FUZZ_CHECK(identity.model.empty() || IsModelWord(identity.model) || identity.model == kQuenlark);
    FUZZ_CHECK(identity.versionCode.size() <= 4);
    const std::string stripped = StripReply(serial);
    FUZZ_CHECK(stripped.ends_with(identity.versionCode));
    // A HID reply that begins with a model word is always recognised, as some model.
    for (std::string_view word : {kMiraldos, kTorvek, kPellwin, kZunovex})
        if (StartsWithWord(hid, word)) FUZZ_CHECK(IsModelWord(identity.model));
    // "QUENLARK" only from the serial reply.
    if (identity.model == kQuenlark) FUZZ_CHECK(stripped.size() >= kQuenlark.size());

    const std::string framed = std::string(1, kSOH) + serial + kETX + kEOT;
    const Identity again = EvaluateIdentify(framed, hid);
    FUZZ_CHECK(again.model == identity.model && again.versionCode == identity.versionCode);

    const std::string search = PortSearchModel(stripped);
    FUZZ_CHECK(search.empty() || (IsModelWord(search) && stripped.starts_with(search)));

    const std::string version = VersionCodeFromReply(serial);
    FUZZ_CHECK(version.size() <= 4);
    if (serial.size() > 9) FUZZ_CHECK(version == serial.substr(9, 4));
    else FUZZ_CHECK(version.empty());
    return 0;
}
