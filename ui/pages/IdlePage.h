#pragma once
#include "ui/pages/PagerPage.h"

// The idle page, shown while nothing is connected: only EXIT, the LOG line and the progress bar work.
class IdlePage : public PagerPage {
    Q_OBJECT
public:
    IdlePage(PageHost& host, QWidget* parent);

    void StartPage() override;
    void SetPageEnabled(bool enable) override;
};
