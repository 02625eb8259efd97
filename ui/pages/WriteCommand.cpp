// WRITE (button 1017, F2): the settings of the page to the pager in the cradle, then the page
// moves on to the next pager. The sequence is the session's; the page lends it its widgets.
#include "ui/pages/PageCommands.h"
#include "session/ProgrammerSession.h"
#include "ui/pages/PagerPage.h"
#include "session/WriteSequence.h"

void PagerPage::OnWrite() {
    const std::optional<PagerModel> model = Model();
    if (!model) return;
    const BusyState::Hold running = host_.Session().Busy().Start(BusyTask::Command);
    PageCommandTarget target(*this, host_);
    RunWrite(host_.Session(), *model, target);
}
