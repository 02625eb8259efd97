// READ (button 1000, F1): the pager's settings onto the page. The sequence is the session's; the
// page lends it its widgets and fills them in the order the sequence calls.
#include "ui/pages/PageCommands.h"
#include "session/ProgrammerSession.h"
#include "ui/pages/PagerPage.h"
#include "session/ReadSequence.h"

void PagerPage::OnRead() {
    const std::optional<PagerModel> model = Model();
    if (!model) return;
    const BusyState::Hold running = host_.Session().Busy().Start(BusyTask::Command);
    PageCommandTarget target(*this, host_);
    RunRead(host_.Session(), *model, target);
}
