#pragma once
#include <string>

#include "protocol/ModelTraits.h"
#include "session/CommandHost.h"
#include "session/PageModel.h"
#include "session/ProgrammerSession.h"

enum class WriteOutcome {
    Written,
    CheckFailed,   // a check of the page, or a list without entry: nothing was sent
    NotConfirmed,  // the programmer did not confirm the model
    NoSuccess,     // the frames went out, "SUCCESS" did not come back
};

struct WriteResult {
    WriteOutcome outcome = WriteOutcome::CheckFailed;
    std::string message;  // the LOG line it ended with
};

// WRITE: the settings of `page` to the pager in the cradle, then `page` moves on to the next pager.
// Waits, frames, reply tests and texts come from the page model's WriteTraits row.
WriteResult RunWrite(ProgrammerSession& session, PageModel& page, CommandHost& host);
