#pragma once
#include "protocol/ModelTraits.h"
#include "protocol/ReadReply.h"
#include "session/CommandTarget.h"
#include "session/ProgrammerSession.h"

// READ: the pager's settings onto `target`, in the fill order of the model's ReadTraits row.
// Returns the outcome and the message the LOG line ended with.
ReadResult RunRead(ProgrammerSession& session, PagerModel model, CommandTarget& target);
