#pragma once
#include "ui/pages/PellwinPage.h"

// ZUNOVEX: the PELLWIN page under its own model word.
class ZunovexPage : public PellwinPage {
    Q_OBJECT
public:
    ZunovexPage(PageHost& host, QWidget* parent);
};
