#include "pager/Pages.h"

// The ZUNOVEX page is the PELLWIN page under its own word; only its table differs (no log-out at
// page start).
CTAB4::CTAB4(PageHost& host, QWidget* parent) : CTAB3(host, ZunovexTable(), parent) {}
