#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/ModelTraits.h"
#include "protocol/PageUpdate.h"
#include "protocol/PagerSettings.h"

// The 19-line settings text file of SAVE and LOAD. SAVE writes ComposeSettingsTextFile's bytes as
// they are (binary, CR LF already in them); LOAD reads at most kMaxSettingsFileSize + 1 bytes,
// hands them to ParseSettingsTextFile, shows `message` and applies `update` when it is Loaded.

inline constexpr std::size_t kSettingsFileLines = 19;
// A real file is under 300 bytes; anything past 64 KiB is not one of ours.
inline constexpr std::size_t kMaxSettingsFileSize = 64 * 1024;
// The longest token a writer produces is 21 bytes (the location line).
inline constexpr std::size_t kMaxSettingsTokenLength = 64;
// Every blank of the location number is stored as this double-width blank.
inline constexpr std::string_view kLocationSpace = "\xA1\xA1";

// The file's bytes. A list without a selected entry is written as its key alone ("A", "V"), which
// LOAD reads back as no entry selected.
std::string ComposeSettingsTextFile(PagerModel model, const PagerSettings& settings);

// The reader's tokens: runs of bytes between white space (blank, tab, CR, LF, VT, FF), so line ends
// and blanks separate alike. At most `maxTokens` are taken; the rest of the text is not looked at.
std::vector<std::string> SettingsFileTokens(std::string_view bytes, std::size_t maxTokens);

enum class LoadOutcome { Loaded, NotThisModel, TooLarge, Incomplete, Damaged, BadValue };

struct SettingsFileLoad {
    LoadOutcome outcome = LoadOutcome::Damaged;
    std::string message;  // LOG line; "load" activity-log detail when Loaded
    // Only when Loaded; on every other outcome the page stays as it was. The page applies
    // systemMode first (TORVEK rebuilds its Base ID list from it) and the Pager Number last (its
    // change recomputes capcode 2). Fields that the access level passes over stay empty optionals.
    PageUpdate update;
};

// A file is refused whole when it is larger than kMaxSettingsFileSize ("Load failed - File is too
// large"), when its first token is not the model word ("This is not a <MODEL>"), when it has fewer
// than 19 tokens ("Load failed - File is incomplete"), when one of its 19 tokens is longer than
// kMaxSettingsTokenLength or does not begin with the key of its line, as a line end inside a value
// leaves it ("Load failed - File is damaged"), when a value holds a control byte ("Load failed -
// 'Capcode 1' holds a control character") or when the serial number holds anything but digits
// ("Load failed - 'Serial Number' holds a character that is not a digit"); the last two are
// refused whatever the access level. A token that matches no code leaves its list with no entry
// selected; the edits take the characters the line holds.
SettingsFileLoad ParseSettingsTextFile(PagerModel model, std::string_view bytes, AccessLevel accessLevel);
