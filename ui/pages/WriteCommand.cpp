// WRITE (button 1017, F2): the settings of the page to the pager in the cradle, then the page
// moves on to the next pager. The sequence is the session's and runs on the page's model.
#include "ui/pages/PageCommands.h"
#include "session/ProgrammerSession.h"
#include "ui/pages/PagerPage.h"
#include "session/WriteSequence.h"

void PagerPage::OnWrite() {
    if (!model_) return;
    const BusyState::Hold running = host_.Session().Busy().Start(BusyTask::Command);
    PageCommandHost commandHost(*this, host_);
    RunWrite(host_.Session(), *model_, commandHost);
}
