// What follows an identify reply, as the window and the command line both take it: which
// programmers get their page at once, which leave the model to the user, and what the choice does
// to the session.
#include <gtest/gtest.h>

#include "session/Connect.h"
#include "session/ProgrammerSession.h"
#include "support/SessionStateForTests.h"

namespace {

// DecideAfterIdentify is given only an outcome and a model. The model alone picks ShowModel or
// AskModel, so a lost link gives the same step plus linkLost. MIRALDOS and no model both leave the
// choice to the user, and the model is handed back unchanged, nullopt included.
TEST(IdentifyDecision, EachReplyLeadsToItsNextStep) {
    struct Case {
        const char* name;
        ConnectOutcome outcome;
        std::optional<PagerModel> model;
        AfterIdentify next;
        bool linkLost;
    };
    const Case cases[] = {
        {"open failed", ConnectOutcome::OpenFailed, std::nullopt, AfterIdentify::OpenFailed, false},
        {"unrecognised", ConnectOutcome::Unrecognised, std::nullopt, AfterIdentify::Unrecognised, false},
        {"TORVEK", ConnectOutcome::Identified, PagerModel::Torvek, AfterIdentify::ShowModel, false},
        {"ZUNOVEX", ConnectOutcome::Identified, PagerModel::Zunovex, AfterIdentify::ShowModel, false},
        {"PELLWIN", ConnectOutcome::Identified, PagerModel::Pellwin, AfterIdentify::ShowModel, false},
        {"MIRALDOS may hold a PELLWIN pager", ConnectOutcome::Identified, PagerModel::Miraldos, AfterIdentify::AskModel, false},
        {"no fixed model", ConnectOutcome::Identified, std::nullopt, AfterIdentify::AskModel, false},
        {"TORVEK, link gone", ConnectOutcome::LinkLost, PagerModel::Torvek, AfterIdentify::ShowModel, true},
        {"MIRALDOS, link gone", ConnectOutcome::LinkLost, PagerModel::Miraldos, AfterIdentify::AskModel, true},
    };
    for (const Case& c : cases) {
        // Labels each expectation's failure with the case name.
        SCOPED_TRACE(c.name);
        ConnectResult result;
        result.outcome = c.outcome;
        result.model = c.model;
        const IdentifyDecision decision = DecideAfterIdentify(result);
        EXPECT_EQ(decision.next, c.next);
        EXPECT_EQ(decision.linkLost, c.linkLost);
        EXPECT_EQ(decision.model, c.model);
    }
}

// TakeModel records the port and the connected model: the chosen model when one is given,
// otherwise the identified one. It also settles pellwinViaSelection. Identifying PELLWIN ends
// false from true, TORVEK keeps true, and choosing PELLWIN on a MIRALDOS ends true from false.
// With no fixed model, both choices end as they began.
TEST(IdentifyDecision, TheModelTakenAndHowPellwinCommandsRun) {
    struct Case {
        const char* name;
        std::optional<PagerModel> identified;
        std::optional<PagerModel> chosen;
        bool pellwinBefore;
        PagerModel connected;
        bool pellwinAfter;
    };
    const Case cases[] = {
        {"PELLWIN programmer runs its own commands", PagerModel::Pellwin, std::nullopt, true, PagerModel::Pellwin, false},
        {"TORVEK leaves the flag", PagerModel::Torvek, std::nullopt, true, PagerModel::Torvek, true},
        {"PELLWIN chosen on a MIRALDOS", PagerModel::Miraldos, PagerModel::Pellwin, false, PagerModel::Pellwin, true},
        {"MIRALDOS chosen on a MIRALDOS", PagerModel::Miraldos, PagerModel::Miraldos, false, PagerModel::Miraldos, false},
        {"PELLWIN chosen, no fixed model", std::nullopt, PagerModel::Pellwin, false, PagerModel::Pellwin, false},
        {"MIRALDOS chosen, no fixed model", std::nullopt, PagerModel::Miraldos, true, PagerModel::Miraldos, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectResult result;
        result.outcome = ConnectOutcome::Identified;
        result.model = c.identified;
        ProgrammerSession session;
        // Sets the flag's starting value directly, so each case shows whether TakeModel keeps or
        // changes it.
        TestState(session).pellwinViaSelection = c.pellwinBefore;
        // The decision comes from the same reply, so its model is the identified one and c.chosen
        // is passed apart from it.
        session.TakeModel("COM3", DecideAfterIdentify(result), c.chosen);
        EXPECT_EQ(session.ConnectedModel(), c.connected);
        EXPECT_EQ(session.PellwinViaSelection(), c.pellwinAfter);
        EXPECT_EQ(session.ConnectedPort(), "COM3");
        // The link is the completion's to set, once the front end's steps are over.
        EXPECT_FALSE(session.LinkOpen());
        // Taking the model does not mark the identify step as done either.
        EXPECT_FALSE(session.IdentifyDone());
    }
}

}  // namespace
