// READ reply parser. First byte: bits 0-1 the model, bit 2 the dealer level; the rest is the
// reply, given both as the serial text (used when it begins with SOH) and as the HID accumulator.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "protocol/ReadReply.h"
#include "protocol/WireCodes.h"

namespace {


void CheckSuccess(PagerModel model, const ReadResult& r, bool dealer) {
    const ModelTraits& traits = TraitsOf(model);
    for (std::size_t i = 0; i < traits.readFields.size(); ++i)
        if (traits.readFields[i].tested) FUZZ_CHECK(r.fields[i].starts_with(traits.readFields[i].marker));
    const PageUpdate& u = r.update;
    for (const auto& capcode : u.capcodes) FUZZ_CHECK(capcode && capcode->size() <= 7);
    FUZZ_CHECK(u.frequency && u.frequency->size() <= 7);
    FUZZ_CHECK(u.serialNumber && u.serialNumber->size() <= 8);
    FUZZ_CHECK(u.locationNumber && u.locationNumber->size() <= 10);
    if (dealer) FUZZ_CHECK(u.serialNumber->empty() && u.locationNumber->empty());
    CheckListsTakeTheirOwnEntries(model, u);
    FUZZ_CHECK(u.systemMode.has_value() == traits.hasMode);
    if (!traits.modeCodes.empty()) FUZZ_CHECK(EmptyOrSome(u.systemMode, u.systemMode && modeCode(model, *u.systemMode)));
}

// A full-length field run, composed again from its own fields, reads back the same.
void CheckRecompose(PagerModel model, const ReadResult& r, AccessLevel access) {
    const ModelTraits& traits = TraitsOf(model);
    std::size_t total = 0;
    for (const ReadField& f : traits.readFields) total += static_cast<std::size_t>(f.width);
    if (r.parsedText.size() < total) return;

    WireFields w;
    for (std::size_t i = 0; i < traits.readFields.size(); ++i) {
        const std::string_view m = traits.readFields[i].marker;
        if (traits.readFields[i].width == 0) continue;
        const std::string value = r.fields[i].substr(m.size());
        if (m.size() == 2) w.capcodes[static_cast<std::size_t>(m[1] - '1')] = value;
        else if (m == "B") w.baud = value;
        else if (m == "F") w.frequency = value;
        else if (m == "S") w.serialNumber = value;
        else if (m == "O") w.mode = value;
        else if (m == "M") w.multiple = value;
        else if (m == "A") w.alert = value;
        else if (m == "T") w.alertTime = value;
        else if (m == "L") w.location = value;
        else if (m == "V") w.voice = value;
    }
    const std::string composed = ComposeReadReply(model, w);
    FUZZ_CHECK(composed.size() == traits.word.size() + total);
    const ReadResult again = ParseReadReply(model, "", composed, access);
    FUZZ_CHECK(again.outcome == ReadOutcome::Success);
    // Untested fields come back behind their own marker, whatever letter stood there.
    for (std::size_t i = 0; i < traits.readFields.size(); ++i)
        if (traits.readFields[i].tested) FUZZ_CHECK(again.fields[i] == r.fields[i]);
    FUZZ_CHECK(again.update == r.update);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const PagerModel model = static_cast<PagerModel>(data[0] & 3);
    const bool dealer = (data[0] & 4) != 0;
    const AccessLevel access = dealer ? AccessLevel::Dealer : AccessLevel::Master;
    const std::string_view reply(reinterpret_cast<const char*>(data + 1), size - 1);

    const ReadResult r = ParseReadReply(model, reply, reply, access);
    FUZZ_CHECK(r.fields.size() == TraitsOf(model).readFields.size());
    FUZZ_CHECK(!r.message.empty());
    FUZZ_CHECK((r.outcome == ReadOutcome::NoReply) == reply.empty());
    FUZZ_CHECK(r.outcome != ReadOutcome::Success || r.readSucceeded);
    if (!r.readSucceeded) {
        // Markers that do not validate leave the page as it was, whatever the outcome.
        FUZZ_CHECK(r.update == PageUpdate{});
        return 0;
    }
    CheckSuccess(model, r, dealer);
    CheckRecompose(model, r, access);
    return 0;
}
