#pragma once
#include <array>
#include <optional>
#include <string>

// What READ or LOAD puts on a page, field by field. An empty optional leaves the control as it is.
// Edits take the text as it is. Lists select the entry with this text; an empty text means "no
// entry selected" (a code outside the list's table).
struct PageUpdate {
    std::array<std::optional<std::string>, 7> capcodes;
    std::optional<std::string> baseId;
    std::optional<std::string> pagerNumber;
    std::optional<std::string> increase;
    std::optional<std::string> baudRate;
    std::optional<std::string> frequency;
    std::optional<std::string> serialNumber;
    std::optional<std::string> systemMode;  // TORVEK: the Base ID list follows it before Base ID
    std::optional<std::string> multiple;
    std::optional<std::string> alert;
    std::optional<std::string> alertTime;
    std::optional<std::string> locationNumber;
    std::optional<std::string> voiceMessage;
    std::optional<bool> multipleEnabled;  // LOAD's Mode and Base rules
    bool operator==(const PageUpdate&) const = default;
};
