#pragma once
#include <string>
#include <string_view>

#include "protocol/NumberText.h"

// Small text helpers of the wire and file writers (numbers and cuts: NumberText.h).

// The text followed by blanks, cut to `width` characters.
inline std::string PadOrCut(std::string_view text, std::size_t width) {
    std::string padded(text.substr(0, width));
    padded.resize(width, ' ');
    return padded;
}

inline std::string Without(std::string_view text, std::string_view dropped) {
    std::string kept;
    for (char c : text)
        if (dropped.find(c) == std::string_view::npos) kept += c;
    return kept;
}
