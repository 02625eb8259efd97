#include "device/win32/HidRemovalNotice.h"

#include <cstddef>

bool IsHidInterfaceRemoval(WPARAM event, const DEV_BROADCAST_HDR* record, const GUID& hidClass) {
    if (event != DBT_DEVICEREMOVECOMPLETE || !record || record->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE) return false;
    // The record's size covers at least its class before the class is read.
    if (record->dbch_size < offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name)) return false;
    const auto* interfaceRecord = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(record);
    return IsEqualGUID(interfaceRecord->dbcc_classguid, hidClass) != 0;
}
