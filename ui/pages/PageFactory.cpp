#include "ui/pages/PageFactory.h"

#include "ui/pages/IdlePage.h"
#include "ui/pages/MiraldosPage.h"
#include "ui/pages/PellwinPage.h"
#include "ui/pages/TorvekPage.h"
#include "ui/pages/ZunovexPage.h"

namespace {

template <class Page>
std::unique_ptr<PagerPage> Make(PageHost& host, QWidget* parent) {
    return std::make_unique<Page>(host, parent);
}

// The models whose page has behaviour of its own.
struct ModelView {
    PagerModel model;
    std::unique_ptr<PagerPage> (*make)(PageHost& host, QWidget* parent);
};
constexpr ModelView kModelViews[] = {
    {PagerModel::Miraldos, Make<MiraldosPage>},
    {PagerModel::Torvek, Make<TorvekPage>},
    {PagerModel::Pellwin, Make<PellwinPage>},
    {PagerModel::Zunovex, Make<ZunovexPage>},
};

}  // namespace

std::unique_ptr<PagerPage> CreateModelPage(PagerModel model, PageHost& host, QWidget* parent) {
    for (const ModelView& view : kModelViews)
        if (view.model == model) return view.make(host, parent);
    return std::make_unique<PagerPage>(host, PageTableFor(model), parent);
}

std::unique_ptr<PagerPage> CreateIdlePage(PageHost& host, QWidget* parent) {
    return std::make_unique<IdlePage>(host, parent);
}
