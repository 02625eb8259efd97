#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/ModelTraits.h"
#include "protocol/PagerSettings.h"
#include "protocol/WireCodes.h"

// The two write frames. WRITE turns the page's texts into WireFields, then into the bodies of
// frame 1 and frame 2 (framed by link/Frames as SOH body ETX EOT). The simulator parses the same
// bodies back into WireFields, keeps them and answers READ with them (ReadReply).

// The values of the write frames, each in its wire form (letters not included).
struct WireFields {
    std::array<std::string, 7> capcodes;  // C1..C7, 7 digits each
    std::string baud;          // B: "5" or "1"
    std::string frequency;     // F: 7 digits, no dot
    std::string serialNumber;  // S: 8 characters
    std::string mode;          // O: "HME", "VKS", "VKM", "VD_" (TORVEK, PELLWIN, ZUNOVEX)
    std::string multiple;      // M: "1" or "8"
    std::string alert;         // A: "V__", ..
    std::string alertTime;     // T: "008", ..
    std::string location;      // L: 10 characters; empty when an old MIRALDOS frame 2 carried none
    std::string voice;         // V: "1".."4", "0" when no message is selected (MIRALDOS)
    std::string increase;      // I: "1" or "0" (TORVEK, PELLWIN, ZUNOVEX)
    bool operator==(const WireFields&) const = default;
};

// What the dealer level sends in place of the serial and location numbers.
inline constexpr std::string_view kDealerSerialNumber = "((((((((";
inline constexpr std::string_view kDealerLocationNumber = "((((((((((";

// `listWithoutCode` names the first list whose selection has no wire code ("Baud Rate", "Mode",
// "Multiple", "Alert", "Alert Time", "Increase"), for instance a list READ left without an entry;
// `fieldWithControlByte` the first text ("Capcode 1" .. "Capcode 7", "Frequency", "Serial Number",
// "Location Number") that holds a byte below 0x20, which the checks refuse before this is asked.
// Then `fields` is empty and no frame may be sent.
struct WireFieldsResult {
    std::optional<WireFields> fields;
    std::string_view listWithoutCode;
    std::string_view fieldWithControlByte;
};
WireFieldsResult ToWireFields(PagerModel model, const PagerSettings& settings, AccessLevel accessLevel);

enum class Frame2Layout { MiraldosOld, MiraldosCurrent, ModeAndIncrease };
Frame2Layout Frame2LayoutOf(PagerModel model, FirmwareGeneration generation);

// Bodies without SOH and ETX EOT; never with a control byte when `fields` came from ToWireFields.
std::string WriteFrame1Body(const WireFields& fields);
std::string WriteFrame2Body(Frame2Layout layout, const WireFields& fields);

// The inverse, for the simulator: fixed widths behind each letter, the whole body used. Frame 1
// fills C1..C6; frame 2 fills C7 and the other fields, emptying those its layout does not carry.
// False (and `into` unchanged) when a letter is not where the layout puts it or the length is off.
bool ParseWriteFrame1Body(std::string_view body, WireFields& into);
// MIRALDOS bodies are told apart by their length (old or current layout).
bool ParseWriteFrame2Body(PagerModel model, std::string_view body, WireFields& into);
