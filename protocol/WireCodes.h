#pragma once
#include <optional>
#include <span>
#include <string_view>

#include "protocol/ModelTraits.h"

// List texts <-> wire codes. WRITE and SAVE turn the page's list texts into codes; READ and LOAD
// turn codes back into the list text to select. The simulator uses the same tables, so both ends
// agree. A text or code outside the tables gives nothing (the page then has no entry selected).

// Generic lookups over one table; the named functions below are these on the model's tables.
std::optional<std::string_view> CodeOfText(std::span<const ListCode> table, std::string_view text);
std::optional<std::string_view> TextOfCode(std::span<const ListCode> table, std::string_view code);

std::optional<std::string_view> alertCode(PagerModel model, std::string_view alertText);        // "VBL"
std::optional<std::string_view> alertTimeCode(PagerModel model, std::string_view alertTimeText);  // "255"
// TORVEK by its table; PELLWIN and ZUNOVEX always "HME", whatever the Mode list shows; MIRALDOS none.
std::optional<std::string_view> modeCode(PagerModel model, std::string_view modeText);
std::optional<std::string_view> alertText(PagerModel model, std::string_view code);
std::optional<std::string_view> alertTimeText(PagerModel model, std::string_view code);
// TORVEK only ("HME" -> "HME", "VKS" -> "VANTO-SERV", ..); PELLWIN and ZUNOVEX: "HME" -> "none".
std::optional<std::string_view> modeText(PagerModel model, std::string_view code);

// The lists every model shares: B (first character), M (last character), I ("none" is "0").
std::optional<std::string_view> baudCode(std::string_view baudText);            // "512 Bps" -> "5"
std::optional<std::string_view> baudText(std::string_view code);
std::optional<std::string_view> multipleCode(std::string_view multipleText);    // "+8" -> "8"
std::optional<std::string_view> multipleText(std::string_view code);
std::optional<std::string_view> increaseCode(std::string_view increaseText);    // "none" -> "0"
std::optional<std::string_view> increaseText(std::string_view code);

// Position of a voice message in the MIRALDOS list, counted from 0; nothing for other texts.
std::optional<int> voiceIndex(PagerModel model, std::string_view voiceText);
// The voice message at a position counted from 0; nothing outside the list.
std::optional<std::string_view> voiceText(PagerModel model, int index);

// The MIRALDOS programmer's firmware: "V-00", "E-00" and "E-01" take frame 2 without L and V.
enum class FirmwareGeneration { Current, Old };
FirmwareGeneration FirmwareGenerationOf(std::string_view versionCode);
