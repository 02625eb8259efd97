// READ (button 1000, F1): the pager's settings onto the page. The sequence is the session's; the
// page lends it its widgets and fills them in the order the sequence calls.
#include "pager/PageCommands.h"
#include "pager/PagerPage.h"
#include "session/ReadSequence.h"

void PagerPage::OnRead() {
    const std::optional<PagerModel> model = ModelFromWord(ModelWord());
    if (!model) return;
    PageCommandScope running(mainWindow_);
    PageCommandTarget target(*this, mainWindow_);
    RunRead(mainWindow_.session, *model, target);
}
