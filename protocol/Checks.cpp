/*
 * Checks a page's settings before WRITE or SAVE. Validate removes the dots from the frequency
 * once, takes the WRITE or SAVE check list from the model's descriptor, and runs each check
 * through RunCheck in the listed order. It stops at the first message. Capcode checks read fixed
 * positions: the first three characters as a prefix and the last four as an address.
 */
#include "protocol/Checks.h"

#include <span>

#include "protocol/Frames.h"
#include "protocol/NumberText.h"
#include "protocol/PagerModelDescriptor.h"

namespace {

using C = Check;

// For "1234568" the prefix is 123 and the address is 4568. 4568 % 8 is 0, so the multiple-of-8
// checks pass for that capcode.
long long PrefixOf(std::string_view capcode) { return NumberOf(FirstChars(capcode, 3)); }
long long AddressOf(std::string_view capcode) { return NumberOf(LastChars(capcode, 4)); }
bool In(long long v, long long lo, long long hi) { return v >= lo && v <= hi; }

// `n` counts capcodes from 1, as the message does. With `onlyWithPlus8` set, the check passes
// unless the Multiple is "+8".
std::optional<std::string> MultipleOf8(const PagerSettings& s, int n, bool onlyWithPlus8) {
    if (onlyWithPlus8 && s.multiple != "+8") return std::nullopt;
    if (AddressOf(s.capcodes[n - 1]) % 8 == 0) return std::nullopt;
    return "Please confirm 'Capcode " + std::to_string(n) + "' - It is not a multiple of 8.";
}

std::optional<std::string> RunCheck(Check check, const PagerSettings& s, const std::string& frequency) {
    const std::string kCapcode2 = "Please confirm 'Capcode 2'";
    // The prefix of capcode 2 is computed for every check, but only the Capcode2Range cases use
    // it.
    const long long p = PrefixOf(s.capcodes[1]);
    const bool box = s.manualCapcodes;
    switch (check) {
    case C::FrequencyPresent:
        // The frequency arrives without dots, so "462.5625" becomes "4625625", which is 7
        // characters and passes.
        if (frequency.size() != 7) return "Enter contents 'Frequency'.";
        return std::nullopt;
    case C::PagerNumberPresent:
        if (s.pagerNumber.empty()) return "Enter contents 'Pager Number'.";
        return std::nullopt;
    case C::PagerNumberPresentLowercase:
        if (s.pagerNumber.empty()) return "Enter contents 'Pager number'.";
        return std::nullopt;
    case C::Capcode1Multiple8Always: return MultipleOf8(s, 1, false);
    case C::Capcode1Multiple8: return MultipleOf8(s, 1, true);
    case C::Capcode3Multiple8: return MultipleOf8(s, 3, true);
    case C::Capcode4Multiple8: return MultipleOf8(s, 4, true);
    case C::Capcode2Multiple8: return MultipleOf8(s, 2, true);
    case C::Capcode2RangeMiraldosSave:
        // The tests run in this order. Prefix 6 with the box on and "+8" gets the "-8" message.
        // Prefix 3 with the box on and "+1" gets "-1". Any prefix of 200 or more without those
        // cases gets the plain message.
        if (In(p, 5, 7) && box && s.multiple == "+8") return "Please confirm 'Capcode 2' -8 ";
        if (In(p, 1, 7) && box && s.multiple == "+1") return "Please confirm 'Capcode 2' -1";
        if (p >= 200) return kCapcode2;
        return std::nullopt;
    case C::Capcode2RangeMiraldosWrite:
        // WRITE tests the same three cases but shows the one plain Capcode 2 message for all of
        // them.
        if ((In(p, 5, 7) && box && s.multiple == "+8") || (In(p, 1, 7) && box && s.multiple == "+1") || p >= 200)
            return kCapcode2;
        return std::nullopt;
    case C::Capcode2RangeTorvek: {
        const bool desk = s.systemMode == "VANTO-DESK";
        const bool hme = s.systemMode == "HME";
        // VANTO-DESK rejects prefixes 1 to 7 and 200 or more. HME rejects 0 and 201 or more. Any
        // other Mode passes.
        if ((desk && In(p, 1, 7)) || (desk && p >= 200) || (hme && p >= 201) || (hme && p == 0)) return kCapcode2;
        return std::nullopt;
    }
    case C::Capcode2RangePellwin:
        if (p >= 201) return kCapcode2;
        return std::nullopt;
    case C::FrequencyRange: {
        const long long f = NumberOf(frequency);
        // After the dots are gone, 4625625 lies between 4200000 and 4700000 and passes. 4800000
        // fails.
        if (f < 4200000 || f > 4700000) return "Please confirm 'frequency Number'";
        return std::nullopt;
    }
    case C::CapcodeLengths:
        // Every one of the seven capcodes must be exactly 7 characters long. The message names the
        // first one that is not.
        for (int n = 1; n <= 7; ++n)
            if (s.capcodes[n - 1].size() != 7) return "Enter contents 'Capcode " + std::to_string(n) + "'";
        return std::nullopt;
    case C::CapcodeCharacters:
        for (int n = 1; n <= 7; ++n)
            if (HoldsControlByte(s.capcodes[n - 1])) return ControlByteMessage("Capcode " + std::to_string(n));
        return std::nullopt;
    case C::SerialNumberDigits:
        if (!SerialNumberCharactersAllowed(s.serialNumber)) return "Please confirm 'Serial Number' - Only number";
        return std::nullopt;
    case C::LocationCharacters:
        if (!LocationCharactersAllowed(s.locationNumber))
            return "Please confirm 'Location Number' - Only alphabet or number";
        return std::nullopt;
    case C::PagerNumberNotZero:
        // Only the texts of one to four zeros fail. The message quotes the zero text that matched.
        for (const char* zero : {"0", "00", "000", "0000"})
            if (s.pagerNumber == zero)
                return std::string("Please confirm 'Pager Number' - Unable to enter '") + zero + "'";
        return std::nullopt;
    }
    // Reached only for a value outside the named checks, which passes.
    return std::nullopt;
}

}  // namespace

std::string FrequencyWithoutDots(std::string_view frequency) {
    std::string out;
    for (char c : frequency)
        if (c != '.') out += c;
    return out;
}

bool LocationCharactersAllowed(std::string_view location) {
    for (char c : location) {
        // The byte is read as unsigned, so a character with its high bit set counts as 0x80 or
        // above even where char is signed.
        const auto code = static_cast<unsigned char>(c);
        if (code >= 0x80 || IsControlByte(c)) return false;
    }
    return true;
}

bool SerialNumberCharactersAllowed(std::string_view serialNumber) {
    // Empty text passes, since it holds no character outside the digits. The length is not limited
    // here.
    return serialNumber.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string ControlByteMessage(std::string_view field) {
    return "Please confirm '" + std::string(field) + "' - Unable to enter a control character";
}

std::optional<std::string> Validate(PagerModel model, CheckAction action, const PagerSettings& settings) {
    const std::string frequency = FrequencyWithoutDots(settings.frequency);
    const PagerModelDescriptor& descriptor = Descriptor(model);
    std::span<const Check> checks;
    // Read and Load leave the span empty, so the loop runs no check and the result is none.
    if (action == CheckAction::Write) checks = descriptor.writeChecks;
    else if (action == CheckAction::Save) checks = descriptor.saveChecks;
    for (Check check : checks)
        if (auto message = RunCheck(check, settings, frequency)) return message;
    return std::nullopt;
}
