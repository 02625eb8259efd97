// The one busy state: which task may start inside which, and what runs once holds end in any order.
#include <gtest/gtest.h>

#include <vector>

#include "session/BusyState.h"

namespace {

// Shown by the rows: a search may not start while a search, a reconnection or a recheck runs; a
// reconnection may not start while a reconnection runs. Command and Exchange block neither.
TEST(BusyState, ASearchWaitsForSearchesAndRemovalsAndARemovalForRemovals) {
    struct Case {
        const char* name;
        // Tasks are started in this order. The last one is the task that Task() is expected to
        // report.
        std::vector<BusyTask> running;
        bool searchMayStart, removalMayStart;
    };
    const Case cases[] = {
        {"idle", {}, true, true},
        {"a page command", {BusyTask::Command, BusyTask::Exchange}, true, true},
        {"a search", {BusyTask::Searching}, false, true},
        {"a removal inside a search's connection", {BusyTask::Searching, BusyTask::Reconnecting}, false, false},
        {"the checking-USB dialog inside a command", {BusyTask::Command, BusyTask::Reconnecting, BusyTask::Rechecking}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BusyState busy;
        // The holds stay alive in the vector through the checks, and end when it is destroyed at
        // the end of each loop pass.
        std::vector<BusyState::Hold> holds;
        for (BusyTask task : c.running) {
            holds.push_back(busy.Start(task));
            // A hold tests true only when Start admitted the task, so every listed task must have
            // been allowed in this order.
            ASSERT_TRUE(holds.back());
        }
        EXPECT_EQ(busy.MayStart(BusyTask::Searching), c.searchMayStart);
        EXPECT_EQ(busy.MayStart(BusyTask::Reconnecting), c.removalMayStart);
        // The returned hold is a temporary and ends with this statement, so the Task() check below
        // still sees only the listed tasks.
        EXPECT_EQ(bool(busy.Start(BusyTask::Searching)), c.searchMayStart);
        // With nothing started it is Idle; otherwise it is the latest task started that still
        // runs.
        EXPECT_EQ(busy.Task(), c.running.empty() ? BusyTask::Idle : c.running.back());
    }
}

// Ends tasks out of their start order and checks that each end removes only its own task and
// leaves the others running.
TEST(BusyState, EachHoldEndsOnlyItsOwnTask) {
    BusyState busy;
    BusyState::Hold command = busy.Start(BusyTask::Command);
    BusyState::Hold exchange = busy.Start(BusyTask::Exchange);
    {
        // Scoped in the braces, so this hold's destructor ends the removal at the closing brace.
        const BusyState::Hold removal = busy.Start(BusyTask::Reconnecting);
        // The port check dialog's Connection clears an exchange whose command still runs.
        busy.Clear(BusyTask::Exchange);
        EXPECT_FALSE(busy.Runs(BusyTask::Exchange));
        EXPECT_TRUE(busy.Runs(BusyTask::Command));
        // The cleared Exchange is gone and Reconnecting is the latest task still running, so it is
        // the one reported.
        EXPECT_EQ(busy.Task(), BusyTask::Reconnecting);
        command.Release();  // out of order: the removal still runs
        EXPECT_FALSE(busy.Runs(BusyTask::Command));
        EXPECT_TRUE(busy.Runs(BusyTask::Reconnecting));
    }
    EXPECT_FALSE(busy.Runs(BusyTask::Reconnecting));
    // Moving a hold leaves the source empty, so only the moved-to hold can end the exchange.
    BusyState::Hold moved = std::move(exchange);
    EXPECT_FALSE(exchange);
    // Releases a hold whose task was already cleared; the state must end Idle, with no other task
    // left behind.
    moved.Release();
    EXPECT_EQ(busy.Task(), BusyTask::Idle);
    EXPECT_TRUE(busy.MayStart(BusyTask::Searching));
}

}  // namespace
