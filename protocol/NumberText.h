#pragma once
// Number handling shared by the formulas, the checks, WRITE, READ and the settings file.
// Numbers live as texts: they are read by their leading decimal digits and written zero-filled
// ("%02d", "%03d", "%04d", "%07d") or, for the Pager Number, without leading zeros.
#include <string>
#include <string_view>

// The value of the leading decimal digits; an empty or non-numeric text counts 0.
// No sign and no leading blanks are taken. Saturates far above any value the tool uses.
long long NumberOf(std::string_view text);

// The value written with at least `width` digits, zero-filled, as "%0<width>d" does.
std::string ZeroFilled(long long value, int width);

// The value without leading zeros ("2", "1249").
std::string DecimalText(long long value);

// Division that drops the remainder; a zero divisor gives 0 instead of a fault.
long long Quotient(long long dividend, long long divisor);

// The first / last n characters of a text (the whole text when it is shorter).
std::string_view FirstChars(std::string_view text, std::size_t n);
std::string_view LastChars(std::string_view text, std::size_t n);
