/*
 * Text helpers for Windows HID paths: lowering case, reading the hexadecimal ids after "vid_" and
 * "pid_", and hashing a path into a mutex name. Both public functions work on the lowered path, so
 * the system's choice of case does not change their results.
 */
#include "device/win32/HidPaths.h"

#include <cstdint>
#include <cstdio>

namespace {

// ASCII letters only; every other byte, UTF-8 included, passes unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string Lowered(const std::string& text) {
    std::string lowered = text;
    for (char& c : lowered) c = Lower(c);
    return lowered;
}

// Four hexadecimal digits after `key` in `path`, or nullopt.
std::optional<unsigned short> HexAfter(const std::string& path, const std::string& key) {
    const std::string::size_type at = path.find(key);
    // Exactly four digits must follow the key, and a shorter tail gives nullopt. The input is
    // already lowered, so only 'a' to 'f' are accepted. E.g. "vid_0483&" gives 0, 4, 72, then
    // 72*16+3 = 1155 (0x0483).
    if (at == std::string::npos || path.size() < at + key.size() + 4) return std::nullopt;
    unsigned value = 0;
    for (std::string::size_type i = at + key.size(); i < at + key.size() + 4; ++i) {
        const char c = path[i];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (digit < 0) return std::nullopt;
        value = value * 16 + unsigned(digit);
    }
    return static_cast<unsigned short>(value);
}

}  // namespace

std::optional<HidPathIds> IdsFromHidPath(const std::string& path) {
    const std::string lowered = Lowered(path);
    const std::optional<unsigned short> vendor = HexAfter(lowered, "vid_");
    if (!vendor) return std::nullopt;
    // A vendor with no readable product still yields ids, with the product as 0.
    return HidPathIds{*vendor, HexAfter(lowered, "pid_").value_or(0)};
}

std::string HidLockName(const std::string& path) {
    // A path can be longer than a mutex name may be: its hash (FNV-1a, 64 bits) names it.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (char c : Lowered(path)) {
        // Bytes are taken as unsigned so characters above 0x7f hash the same whatever the
        // signedness of char.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    char hex[17];
    // Sixteen zero-padded digits plus the NUL fill hex exactly, so every name has the same length.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::string("Local\\Quenlark.hid.") + hex;
}
