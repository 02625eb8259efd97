#pragma once
// The capcode routines and handlers a page runs, by model: each goes to its model's routines
// (MiraldosCapcodes.h, PellwinCapcodes.h for PELLWIN and ZUNOVEX, TorvekModes.h), which run on the
// engine of CapcodeEngine.h. Nothing below this file includes it.
#include <optional>
#include <string_view>

#include "protocol/CapcodeEngine.h"
#include "protocol/ModelTraits.h"

// The Base ID list a page shows: by model, and on the TORVEK page by Mode (none for an unknown Mode).
std::optional<BaseIdList> BaseIdListOf(PagerModel model, std::string_view mode);

// The text of Base ID entry `index` in the list the page shows for this model and Mode (TORVEK: an
// unknown Mode counts as VANTO-SERV). Empty when the index is outside the list: the list then shows
// no entry, as a list does when asked to select an entry it does not have.
std::string BaseIdTextAt(PagerModel model, std::string_view modeText, int index);

// The texts a page of this model shows once the writes are applied (tests and page checks use it).
CapcodeTexts ApplyWrites(PagerModel model, CapcodeTexts texts, const CapcodeWrites& writes);

CapcodeWrites DeriveCapcodes(PagerModel model, const CapcodeTexts& texts);
CapcodeWrites UpdateCapcode2(PagerModel model, const CapcodeTexts& texts);
CapcodeWrites SwitchCapcodeForm(PagerModel model, const CapcodeTexts& texts);
CapcodeWrites ApplyMode(PagerModel model, const CapcodeTexts& texts);  // not MIRALDOS

// The handlers that are more than one routine in a row. The other control changes (Base ID, Mode,
// page start, the write counter) chain the routines above on the page itself, one at a time.
CapcodeWrites OnMultipleSelected(PagerModel model, const CapcodeTexts& texts);  // texts.multiple: the new one
CapcodeWrites OnCapcodeBoxClicked(PagerModel model, const CapcodeTexts& texts);  // texts.manualCapcodes: the new state
CapcodeWrites AfterWrite(PagerModel model, const CapcodeTexts& texts);  // the closing derivation of WRITE

// What choosing `mode` does before the mode routine; none when the model's Modes bring nothing of
// their own or the Mode is unknown.
std::optional<ModeChoice> ModeChoiceOf(PagerModel model, std::string_view mode);

// The page's Multiple enabling rule in SetPageEnabled.
bool MultipleAllowed(PagerModel model, const CapcodeTexts& texts);
