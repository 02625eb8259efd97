#pragma once
#include <windows.h>
// After windows.h, which it builds on.
#include <dbt.h>

// The class of the message-only window that receives the notices (one per HidRemovalWatch).
inline constexpr const wchar_t* kHidRemovalWindowClass = L"QuenlarkHidRemovalWatch";

// A WM_DEVICECHANGE notice says that an interface of the class `hidClass` has gone: the event is
// DBT_DEVICEREMOVECOMPLETE and the record a whole device-interface record of that class.
bool IsHidInterfaceRemoval(WPARAM event, const DEV_BROADCAST_HDR* record, const GUID& hidClass);
