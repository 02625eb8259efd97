#pragma once
#include "protocol/ModelTraits.h"
#include "protocol/ReadReply.h"
#include "session/CommandHost.h"
#include "session/PageModel.h"
#include "session/ProgrammerSession.h"

// READ: the pager's settings onto `page`, in the fill order of the page model's ReadTraits row.
// Returns the outcome and the message the LOG line ended with.
ReadResult RunRead(ProgrammerSession& session, PageModel& page, CommandHost& host);
