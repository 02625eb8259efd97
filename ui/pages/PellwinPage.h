#pragma once
#include "ui/pages/PagerPage.h"

// PELLWIN: a Base ID list "000" .. "200" filled at page start; a closed link logs out at start.
class PellwinPage : public PagerPage {
    Q_OBJECT
public:
    PellwinPage(PageHost& host, QWidget* parent);

protected:
    PellwinPage(PageHost& host, const PageTable& table, QWidget* parent);

    void BaseIdSelected() override;
    void ModeSelected() override;
};
