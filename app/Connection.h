#pragma once
#include <string>

#include "session/Connect.h"

class CQUENLARKDlg;


// The part of a removal notice that concerns a HID connection (every removal, whatever device).
void OnHidRemovalNotice(CQUENLARKDlg& window);
