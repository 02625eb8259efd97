/*
 * Number-text helpers: reading leading digits up to a ceiling, zero-filled writing, division that
 * tolerates a zero divisor, and picking characters from either end.
 */
#include "protocol/NumberText.h"

#include <cstdio>

namespace {
// Large enough for any text the tool reads, small enough that × 8 cannot overflow.
constexpr long long kNumberCeiling = 1'000'000'000'000'000LL;
}  // namespace

long long NumberOf(std::string_view text) {
    long long value = 0;
    for (char c : text) {
        // Reading stops at the first non-digit: "12a3" gives 12, and "-5" gives 0.
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        // The value stays below 10^18 before each multiply, so value × 10 cannot overflow.
        if (value >= kNumberCeiling) return kNumberCeiling;
    }
    return value;
}

std::string ZeroFilled(long long value, int width) {
    char buffer[48];
    if (width < 0) width = 0;
    // The width is capped at 24, so any long long fits the 48-byte buffer; for example, width 7
    // and value 12 give "0000012".
    if (width > 24) width = 24;
    const int n = std::snprintf(buffer, sizeof buffer, "%0*lld", width, value);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n) < sizeof buffer ? n : sizeof buffer - 1)
                 : std::string();
}

std::string DecimalText(long long value) { return std::to_string(value); }

// The quotient truncates toward zero: -7 and 2 give -3.
long long Quotient(long long dividend, long long divisor) { return divisor == 0 ? 0 : dividend / divisor; }

std::string_view FirstChars(std::string_view text, std::size_t n) { return text.substr(0, n); }

std::string_view LastChars(std::string_view text, std::size_t n) {
    return text.size() > n ? text.substr(text.size() - n) : text;
}
