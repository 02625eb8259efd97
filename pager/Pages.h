#pragma once
#include "pager/PagerPage.h"

// The four model pages and the idle page. Each adds only what is its own; the lists, fills and
// enabling rules come from its PageTable.

// MIRALDOS: voice messages and the invisible write counter.
class CTAB1 : public PagerPage {
    Q_OBJECT
public:
    CTAB1(PageHost& host, QWidget* parent);

protected:
    void BaseIdSelected() override;
    void WriteCounterSelected() override;
};

// TORVEK: four system modes, each with its own Base ID list.
class CTAB2 : public PagerPage {
    Q_OBJECT
public:
    CTAB2(PageHost& host, QWidget* parent);

    void SetReadFilling(bool filling) override { readFilling = filling ? 1 : 0; }

protected:
    void BaseIdSelected() override;
    void ModeSelected() override;
    CapcodeTexts ReadCapcodeTexts() const override;
    void KeepMarks(const CapcodeWrites& writes) override;

    int multipleChangeRunning = 0;  // a Multiple change runs; cleared by the next derivation
    int readFilling = 0;            // READ is filling the page
};

// PELLWIN: a Base ID list "000" .. "200" filled at page start; a closed link logs out at start.
class CTAB3 : public PagerPage {
    Q_OBJECT
public:
    CTAB3(PageHost& host, QWidget* parent);

protected:
    CTAB3(PageHost& host, const PageTable& table, QWidget* parent);

    void BaseIdSelected() override;
    void ModeSelected() override;
};

// ZUNOVEX: the PELLWIN page under its own model word.
class CTAB4 : public CTAB3 {
    Q_OBJECT
public:
    CTAB4(PageHost& host, QWidget* parent);
};

// The idle page, shown while nothing is connected: only EXIT, the LOG line and the progress bar work.
class CTAB5 : public PagerPage {
    Q_OBJECT
public:
    CTAB5(PageHost& host, QWidget* parent);

    void StartPage() override;
    void SetPageEnabled(bool enable) override;
};
