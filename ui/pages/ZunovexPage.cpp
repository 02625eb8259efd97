#include "ui/pages/ZunovexPage.h"

// The ZUNOVEX page is the PELLWIN page under its own word; only its table differs (no log-out at
// page start).
ZunovexPage::ZunovexPage(PageHost& host, QWidget* parent) : PellwinPage(host, PageTableFor(PagerModel::Zunovex), parent) {}
