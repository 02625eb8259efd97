#pragma once
#include <string>

#include "cli/Terminal.h"
#include "session/CommandHost.h"
#include "session/PageModel.h"

// The command line's page: the page model at master level, started as the window starts its page;
// a command's waits show on a progress line, the echo's message boxes on stderr, and there is no
// status line.
class TerminalPage : public PageModelView, public CommandHost {
public:
    explicit TerminalPage(PagerModel model) : page(model, [] { return AccessLevel::Master; }) {
        page.SetView(this);
        page.Start();
    }
    ~TerminalPage() override { page.SetView(nullptr); }

    // Where a command's waits are shown; none: nowhere.
    void ShowProgressOn(ProgressLine* progress) { progress_ = progress; }

    void PageChanged() override {}
    void ProgressSet(int position) override {
        if (progress_) progress_->Show(position);
    }
    void SetStatusLine(const std::string&) override {}
    void ShowMessage(const std::string& text) override { PrintError(text + "\n"); }

    PageModel page;

private:
    ProgressLine* progress_ = nullptr;
};
