// READ (button 1000, F1): the pager's settings onto the page. The sequence is the session's and
// fills the page's model in the order the model's row gives.
#include "ui/pages/PageCommands.h"
#include "session/ProgrammerSession.h"
#include "ui/pages/PagerPage.h"
#include "session/ReadSequence.h"

void PagerPage::OnRead() {
    if (!model_) return;
    const BusyState::Hold running = host_.Session().Busy().Start(BusyTask::Command);
    PageCommandHost commandHost(*this, host_);
    RunRead(host_.Session(), *model_, commandHost);
}
