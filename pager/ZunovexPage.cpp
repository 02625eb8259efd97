#include "pager/Pages.h"

// The ZUNOVEX page is the PELLWIN page under its own word; only its table differs (no log-out at
// page start).
CTAB4::CTAB4(CQUENLARKDlg& mainWindow, QWidget* parent) : CTAB3(mainWindow, ZunovexTable(), parent) {}
