// The focus rules: order of exit and enter handlers, nested moves, failing exits, and what
// cannot take the focus.
#include <gtest/gtest.h>

#include "FocusForm.h"
#include "vcl/Exceptions.h"

namespace {

using FocusTest = FocusForm;

// A container gets its enter handler although the focus itself lands on the edit inside it.
TEST_F(FocusTest, ShowingTheFormEntersTheFirstControlOutermostFirst) {
    vcl::Form other;
    std::vector<std::string> entered;
    auto* panel = new vcl::Panel(&other);
    panel->SetParent(&other);
    auto* edit = new vcl::Edit(&other);
    edit->SetParent(panel);
    panel->OnEnter = [&](vcl::Control&) { entered.push_back("panel"); };
    edit->OnEnter = [&](vcl::Control&) { entered.push_back("edit"); };
    other.Show();
    EXPECT_EQ(other.ActiveControl(), edit);
    EXPECT_EQ(entered, (std::vector<std::string>{"panel", "edit"}));
}

TEST_F(FocusTest, ExitsRunInnermostFirstThenEntersOutermostFirstWithTheTargetAlreadyFocused) {
    // The fixture's form opened with A focused and its log was cleared, so the entries here come
    // from this move alone. A and P are left, Q and D entered; the form holds both sides and takes
    // no part. The focused control changes before the first handler runs, hence "focus D"
    // throughout.
    D->SetFocus();
    EXPECT_EQ(log, (Log{"exit A (focus D)", "exit P (focus D)", "enter Q (focus D)", "enter D (focus D)"}));
    EXPECT_EQ(form.ActiveControl(), D);
}

TEST_F(FocusTest, MovingWithinAContainerLeavesAndEntersOnlyTheControls) {
    B->SetFocus();
    // A and B share panel P, so P is neither left nor entered.
    EXPECT_EQ(log, (Log{"exit A (focus B)", "enter B (focus B)"}));
}

TEST_F(FocusTest, FocusingTheFocusedControlRunsNoHandler) {
    A->SetFocus();
    EXPECT_TRUE(log.empty());
}

TEST_F(FocusTest, AMoveMadeByAnExitHandlerEndsTheOuterMoveAndStays) {
    // By the time P's handler runs, A and P both count as left, so the inner move only has to
    // enter C. The outer move then finds the focus elsewhere and stops before Q and D.
    AfterExit(P, [this] { C->SetFocus(); });
    D->SetFocus();
    EXPECT_EQ(log, (Log{"exit A (focus D)", "exit P (focus D)", "enter C (focus C)"}));
    EXPECT_EQ(form.ActiveControl(), C);
    log.clear();
    D->SetFocus();  // P was left for good: only C is left now
    EXPECT_EQ(log, (Log{"exit C (focus D)", "enter Q (focus D)", "enter D (focus D)"}));
}

TEST_F(FocusTest, AnExitThatThrowsStopsTheMoveAndPutsTheFocusBack) {
    AfterExit(P, [] { throw vcl::Exception("panel refused"); });
    // The exception reaches the caller of SetFocus. D was the focused control while the exits ran,
    // so the focus has to be put back on A.
    EXPECT_THROW(D->SetFocus(), vcl::Exception);
    EXPECT_EQ(log, (Log{"exit A (focus D)", "exit P (focus D)"}));
    EXPECT_EQ(form.ActiveControl(), A);
    EXPECT_TRUE(A->Focused());
}

TEST_F(FocusTest, AfterAFailedExitTheNextMoveLeavesTheOldPlaceAgain) {
    bool refuse = true;
    // Captured by reference, so the test can lift the refusal between the two moves.
    AfterExit(P, [&refuse] {
        if (refuse) throw vcl::Exception("panel refused");
    });
    EXPECT_THROW(D->SetFocus(), vcl::Exception);
    refuse = false;
    log.clear();
    D->SetFocus();
    // The failed move left A and P entered, so both exits run again, even A's, which had succeeded
    // the first time.
    EXPECT_EQ(log, (Log{"exit A (focus D)", "exit P (focus D)", "enter Q (focus D)", "enter D (focus D)"}));
}

TEST_F(FocusTest, AFailedPanelExitThatFocusesAFieldOfThePanelDoesNotReenterThePanel) {
    // The check of a panel's exit puts the focus on the offending field and lets its error go on.
    bool refuse = true;
    AfterExit(P, [this, &refuse] {
        if (!refuse) return;
        // Cleared before the throw, so that the second move to D gets through.
        refuse = false;
        B->SetFocus();
        throw vcl::Exception("Empresa deve ser informada.");
    });
    EXPECT_THROW(D->SetFocus(), vcl::Exception);
    // P's exit did not complete, so P still counts as entered and only B is entered anew.
    EXPECT_EQ(log, (Log{"exit A (focus D)", "exit P (focus D)", "enter B (focus B)"}));
    // The focus is not put back on A here, because the handler chose a new place before it failed.
    EXPECT_EQ(form.ActiveControl(), B);
    log.clear();
    D->SetFocus();  // the panel still counts as entered: leaving it runs its exit again
    EXPECT_EQ(log, (Log{"exit B (focus D)", "exit P (focus D)", "enter Q (focus D)", "enter D (focus D)"}));
}

TEST_F(FocusTest, AnExitHandlerCanAskWhetherTheFocusGoesToAControl) {
    bool goingToC = false;
    // The target is already the active control during the exits, so a handler can compare against
    // it.
    AfterExit(P, [&] { goingToC = form.ActiveControl() == C; });
    C->SetFocus();
    EXPECT_TRUE(goingToC);
}

TEST_F(FocusTest, AControlRefocusedFromItsOwnExitKeepsTheFocusWithoutReentering) {
    AfterExit(A, [this] { A->SetFocus(); });
    D->SetFocus();
    // Focusing A again cancels the move: P is not left, and A gets no enter.
    EXPECT_EQ(log, (Log{"exit A (focus D)"}));
    EXPECT_EQ(form.ActiveControl(), A);
}

TEST_F(FocusTest, AMoveOutOfAnExitHandlerDoesNotRunThatExitAgain) {
    AfterExit(A, [this] { C->SetFocus(); });
    D->SetFocus();
    // The inner move takes A as already left and goes on with P, which therefore sees C as the
    // target. The outer move to D ends there.
    EXPECT_EQ(log, (Log{"exit A (focus D)", "exit P (focus C)", "enter C (focus C)"}));
}

TEST_F(FocusTest, AnEnterHandlerThatMovesTheFocusEndsTheMove) {
    // Keeps the fixture's logging handler, which the assignment below replaces.
    auto logging = Q->OnEnter;
    Q->OnEnter = [this, logging](vcl::Control& c) {
        logging(c);
        C->SetFocus();
    };
    D->SetFocus();
    // Q was entered but D not yet, so the inner move leaves Q only and D gets neither an enter nor
    // an exit.
    EXPECT_EQ(log, (Log{"exit A (focus D)", "exit P (focus D)", "enter Q (focus D)", "exit Q (focus C)", "enter C (focus C)"}));
    EXPECT_EQ(form.ActiveControl(), C);
}

TEST_F(FocusTest, WhatIsDisabledOrHiddenCannotTakeTheFocus) {
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    // The focus is refused for the control's own state and equally for that of the panel around
    // it.
    const Case cases[] = {
        {"disabled control", [this] { D->SetEnabled(false); }},
        {"disabled container", [this] { Q->SetEnabled(false); }},
        {"hidden control", [this] { D->SetVisible(false); }},
        {"hidden container", [this] { Q->SetVisible(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the previous case, which would otherwise keep D out of reach and hide whether
        // this one works.
        Q->SetEnabled(true);
        Q->SetVisible(true);
        D->SetEnabled(true);
        D->SetVisible(true);
        c.make();
        EXPECT_FALSE(D->CanFocus());
        // Caught by hand because the message is compared as well as the type.
        try {
            D->SetFocus();
            ADD_FAILURE() << "no exception";
        } catch (const vcl::Exception& e) {
            EXPECT_STREQ(e.what(), vcl::kCannotFocus);
        }
        EXPECT_EQ(form.ActiveControl(), A);
        // The refusal comes before any handler runs, so A is not even left.
        EXPECT_TRUE(log.empty());
    }
}

TEST_F(FocusTest, AHiddenFormTakesNoFocusButRemembersItsActiveControl) {
    vcl::Form hidden;
    auto* first = new vcl::Edit(&hidden);
    first->SetParent(&hidden);
    auto* second = new vcl::Edit(&hidden);
    second->SetParent(&hidden);
    // On a hidden form SetFocus throws, while setting the active control just records the choice.
    // Show then honours it instead of picking the first edit.
    EXPECT_THROW(second->SetFocus(), vcl::Exception);
    hidden.SetActiveControl(second);
    hidden.Show();
    EXPECT_EQ(hidden.ActiveControl(), second);
}

TEST_F(FocusTest, DestroyingTheFocusedControlLeavesNoFocus) {
    // A, the focused edit, sits inside P. The next move has nothing to leave, so its log starts
    // with the enters.
    delete P;
    EXPECT_EQ(form.ActiveControl(), nullptr);
    D->SetFocus();
    EXPECT_EQ(log, (Log{"enter Q (focus D)", "enter D (focus D)"}));
}

TEST_F(FocusTest, TabOrderDecidesTheNextControl) {
    // Form children in Tab order: P (A, B), C, Q (D). Putting Q first changes the round.
    Q->SetTabOrder(0);
    std::vector<std::string> round;
    for (int i = 0; i < 4; ++i) {
        // With Q first the edits run D, A, B, C. Starting from A, four steps give B, C, D and A
        // again.
        form.SelectNext(true);
        round.push_back(form.ActiveControl()->Name());
    }
    EXPECT_EQ(round, (std::vector<std::string>{"B", "C", "D", "A"}));
    // Q now stands before P, so one step back from A is D.
    form.SelectNext(false);
    EXPECT_EQ(form.ActiveControl(), D);
}

TEST_F(FocusTest, TabSkipsWhatCannotTakeTheFocusOrHasNoTabStop) {
    B->SetEnabled(false);
    C->SetTabStop(false);
    // From A the step passes B, which is disabled, and C, which has no tab stop.
    form.SelectNext(true);
    EXPECT_EQ(form.ActiveControl(), D);
    form.SelectNext(true);
    EXPECT_EQ(form.ActiveControl(), A);  // round again
    EXPECT_EQ(P->TabOrder(), 0);
    // C keeps place 1 in the order even without a tab stop, so Q stays at 2.
    EXPECT_EQ(Q->TabOrder(), 2);
}

// Esc presses the form's Cancel button where the focus is: no exit or enter handler runs, as
// none would for a dialog dismissed; a button that is not Cancel, or is disabled, is not pressed.
TEST_F(FocusTest, EscPressesTheFormsCancelButtonWithoutMovingTheFocus) {
    auto* ok = new vcl::Button(&form);
    ok->SetParent(&form);
    auto* cancel = new vcl::Button(&form);
    cancel->SetParent(&form);
    std::vector<std::string> pressed;
    ok->OnClick = [&](vcl::Control&) { pressed.push_back("ok"); };
    cancel->OnClick = [&](vcl::Control&) { pressed.push_back("cancel"); };
    vcl::Application().PressKey(vcl::VK_ESCAPE);
    EXPECT_TRUE(pressed.empty());  // no Cancel button yet

    cancel->SetCancel(true);
    B->SetFocus();
    log.clear();
    vcl::Application().PressKey(vcl::VK_ESCAPE);
    EXPECT_EQ(pressed, (std::vector<std::string>{"cancel"}));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(form.ActiveControl(), B);

    vcl::Application().PressKey(vcl::VK_ESCAPE, vcl::ShiftState{vcl::ssShift});
    cancel->SetEnabled(false);
    vcl::Application().PressKey(vcl::VK_ESCAPE);
    EXPECT_EQ(pressed, (std::vector<std::string>{"cancel"}));
}

}  // namespace
