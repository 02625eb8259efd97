#include "ui/pages/PageFactory.h"

#include "ui/pages/IdlePage.h"

// Every model's page is the same view on its own page model: what differs is in the model's
// descriptor (its page table and capcode routines).
std::unique_ptr<PagerPage> CreateModelPage(PagerModel model, PageHost& host, QWidget* parent) {
    return std::make_unique<PagerPage>(host, model, parent);
}

std::unique_ptr<PagerPage> CreateIdlePage(PageHost& host, QWidget* parent) {
    return std::make_unique<IdlePage>(host, parent);
}
