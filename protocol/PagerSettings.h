#pragma once
#include <array>
#include <string>

// The settings of one pager as a page holds them: the texts of its controls, read afresh by every
// command. List fields hold the text of the selected entry (empty when nothing is selected).
struct PagerSettings {
    std::array<std::string, 7> capcodes;  // C1..C7
    bool manualCapcodes = false;          // CAPCODE box checked: capcodes typed, not derived
    std::string baseId;
    std::string pagerNumber;
    std::string increase;      // "+1" or "none"
    std::string writeCounter;  // MIRALDOS page only: "0001".."5000"
    std::string baudRate;      // "512 Bps" or "1200 Bps"
    std::string frequency;
    std::string serialNumber;
    std::string systemMode;
    std::string multiple;  // "+1" or "+8"
    std::string alert;
    std::string alertTime;
    std::string locationNumber;
    std::string voiceMessage;
};
