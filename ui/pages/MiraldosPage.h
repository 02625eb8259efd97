#pragma once
#include "ui/pages/PagerPage.h"

// MIRALDOS: voice messages and the invisible write counter.
class MiraldosPage : public PagerPage {
    Q_OBJECT
public:
    MiraldosPage(PageHost& host, QWidget* parent);

protected:
    void BaseIdSelected() override;
    void WriteCounterSelected() override;
};
