#include "protocol/ReadableText.h"

namespace {

// Length of the well-formed UTF-8 sequence at the start of `bytes` that encodes a character a box
// can show; 0 when the first byte does not begin one.
std::size_t PrintableSequence(std::string_view bytes) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    const unsigned char lead = byte(0);
    if (lead >= 0x20 && lead < 0x7F) return 1;
    std::size_t length = 0;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07;
    else return 0;
    if (bytes.size() < length) return 0;
    for (std::size_t at = 1; at < length; ++at) {
        if ((byte(at) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(at) & 0x3F);
    }
    // Overlong forms, surrogates, beyond Unicode, and the C1 controls are not shown as they are.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    if (code < 0xA0) return 0;
    return length;
}

}  // namespace

std::string ReadableText(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        if (bytes.front() == '\\') {
            text += "\\\\";
            bytes.remove_prefix(1);
            continue;
        }
        if (const std::size_t length = PrintableSequence(bytes)) {
            text.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
            continue;
        }
        const auto byte = static_cast<unsigned char>(bytes.front());
        text += "\\x";
        text += kHex[byte >> 4];
        text += kHex[byte & 0x0F];
        bytes.remove_prefix(1);
    }
    return text;
}
