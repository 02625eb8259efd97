#pragma once
#include <string>
#include <string_view>

// Bytes from the programmer or from a file, as a UTF-8 text a person can read in a box or a list:
// printable ASCII and well-formed UTF-8 characters stay, every other byte (control bytes, bytes of
// a broken sequence) is written "\xNN", and a backslash "\\" so that an escape is never ambiguous.
// The bytes themselves are not changed; this is for display only.
std::string ReadableText(std::string_view bytes);
