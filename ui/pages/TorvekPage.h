#pragma once
#include "ui/pages/PagerPage.h"

// TORVEK: four system modes, each with its own Base ID list.
class TorvekPage : public PagerPage {
    Q_OBJECT
public:
    TorvekPage(PageHost& host, QWidget* parent);

    void SetReadFilling(bool filling) override { readFilling = filling ? 1 : 0; }

protected:
    void BaseIdSelected() override;
    void ModeSelected() override;
    CapcodeTexts ReadCapcodeTexts() const override;
    void KeepMarks(const CapcodeWrites& writes) override;

    int multipleChangeRunning = 0;  // a Multiple change runs; cleared by the next derivation
    int readFilling = 0;            // READ is filling the page
};
