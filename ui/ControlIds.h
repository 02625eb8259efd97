#pragma once
// The template ids of the dialogs and their controls. Each control's objectName is its id in
// decimal ("1017"), so code and tests find it by these names; an id means a control only within
// its own dialog.

namespace ids {

// Dialogs.
inline constexpr int kAboutDialog = 100;
inline constexpr int kPortCheckDialog = 134;
inline constexpr int kOptionDialog = 137;
inline constexpr int kLogViewer = 138;
inline constexpr int kUsbRecheckDialog = 139;
inline constexpr int kSelectTypeDialog = 140;

// The hidden OK and Cancel of the dialogs that have them.
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;

// The main window.
namespace main {
inline constexpr int kReconnect = 1000;
inline constexpr int kDisconnect = 1001;
inline constexpr int kConnection = 1003;
inline constexpr int kUsbPorts = 1008;  // hidden command: the USB serial ports of the device map
inline constexpr int kMode1 = 1009;     // never shown
inline constexpr int kMode2 = 1010;     // never shown
inline constexpr int kUnusedList = 1011;
inline constexpr int kStatusLine = 1022;
inline constexpr int kUnusedButton = 1027;
inline constexpr int kBanner = 1028;
inline constexpr int kOptionSpot = 1039;  // five clicks open the option dialog
inline constexpr int kLogSpot = 1040;     // five clicks open the log viewer
}  // namespace main

// A pager page (every model page and the idle page).
namespace page {
inline constexpr int kRead = 1000;
inline constexpr int kCapcode1 = 1001;
inline constexpr int kCapcode2 = 1002;
inline constexpr int kCapcode3 = 1003;
inline constexpr int kCapcode4 = 1004;
inline constexpr int kCapcode5 = 1005;
inline constexpr int kCapcode6 = 1006;
inline constexpr int kBaudRate = 1007;
inline constexpr int kFrequency = 1008;
inline constexpr int kSerialNumber = 1009;
inline constexpr int kBaseId = 1010;
inline constexpr int kWriteCounter = 1011;  // never shown
inline constexpr int kIncrease = 1012;
inline constexpr int kMode = 1013;
inline constexpr int kMultiple = 1014;
inline constexpr int kAlert = 1015;
inline constexpr int kAlertTime = 1016;
inline constexpr int kWrite = 1017;
inline constexpr int kSave = 1018;
inline constexpr int kLoad = 1019;
inline constexpr int kExit = 1020;
inline constexpr int kLog = 1021;
inline constexpr int kVoiceMessage = 1022;
inline constexpr int kCapcode7 = 1023;
inline constexpr int kCapcodeBox = 1024;
inline constexpr int kPagerNumber = 1029;
inline constexpr int kLocationNumber = 1031;
inline constexpr int kProgress = 1035;
inline constexpr int kCapcodes[7] = {kCapcode1, kCapcode2, kCapcode3, kCapcode4, kCapcode5, kCapcode6, kCapcode7};
}  // namespace page

namespace portCheck {
inline constexpr int kSearch = 1000;
inline constexpr int kMessage = 1011;
inline constexpr int kStatus = 1032;
inline constexpr int kPortList = 1033;
inline constexpr int kConnection = 1034;
inline constexpr int kProgress = 1035;
}  // namespace portCheck

namespace usbRecheck {
inline constexpr int kProgress = 1035;
}  // namespace usbRecheck

namespace selectType {
inline constexpr int kSelect = 1000;
inline constexpr int kMiraldos = 1047;
inline constexpr int kPellwin = 1048;
}  // namespace selectType

namespace about {
inline constexpr int kIcon = 128;
}  // namespace about

// The option dialog: one password group, then either the access-level pair or the echo pair.
namespace option {
inline constexpr int kPasswordGroup = 1045;
inline constexpr int kPasswordField = 1032;
inline constexpr int kEnter = 1000;
inline constexpr int kClose = kOk;
inline constexpr int kCancel = ids::kCancel;
inline constexpr int kMessageBoxLabel = 1044;
inline constexpr int kEchoOn = 1042;
inline constexpr int kEchoOff = 1043;
inline constexpr int kDealer = 1047;
inline constexpr int kMaster = 1048;
}  // namespace option

namespace logViewer {
inline constexpr int kPasswordField = 1032;
inline constexpr int kEnter = 1017;
inline constexpr int kClose = kOk;
inline constexpr int kCancel = ids::kCancel;
inline constexpr int kDatePicker = 1046;
inline constexpr int kReload = 1000;
inline constexpr int kList = 1011;
}  // namespace logViewer

}  // namespace ids
