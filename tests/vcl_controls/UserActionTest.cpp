// The user-action entry: how errors of a user action are reported, and clicks, focus changes
// and keys as the user makes them.
#include <gtest/gtest.h>

#include "FocusForm.h"
#include "vcl/Exceptions.h"
#include "vcl/controls/Menus.h"

namespace {

using UserActionTest = FocusForm;

// Run reports vcl::Exception and other standard exceptions alike by their message, while Abort
// ends the action in silence.
TEST_F(UserActionTest, AnErrorIsShownOnceAndAbortNotAtAll) {
    vcl::Application().Run([] { throw vcl::Exception("Empresa não cadastrada."); });
    vcl::Application().Run([] { throw std::runtime_error("connection refused"); });
    vcl::Application().Run([] { vcl::Abort(); });
    EXPECT_EQ(headless.dialogs->Errors(), (std::vector<std::string>{"Empresa não cadastrada.", "connection refused"}));
    // Counts dialogs of every kind, so an Abort shown as something other than an error would be
    // noticed too.
    EXPECT_EQ(headless.dialogs->Log().size(), 2u);
}

// The inner Run handles its own error and returns normally. The outer action goes on to its next
// statement and has nothing left to report, hence one error and not two.
TEST_F(UserActionTest, AnErrorInANestedActionIsShownByThatAction) {
    bool outerGoesOn = false;
    vcl::Application().Run([&] {
        vcl::Application().Run([] { throw vcl::Exception("inner"); });
        outerGoesOn = true;
    });
    EXPECT_TRUE(outerGoesOn);
    EXPECT_EQ(headless.dialogs->Errors(), (std::vector<std::string>{"inner"}));
}

// EUnscripted is the exception that Run lets through. Were it shown like other errors, a question
// the test did not expect would end up as one more entry in the error list.
TEST_F(UserActionTest, AnUnansweredQuestionReachesTheTest) {
    EXPECT_THROW(vcl::Application().Run([] { vcl::Dialogs().Confirm("Confirma?"); }), vcl::EUnscripted);
    EXPECT_TRUE(headless.dialogs->Errors().empty());
}

TEST_F(UserActionTest, AFailingExitDuringAUserFocusChangeIsShownOnceAndTheFocusStays) {
    AfterExit(P, [] { throw vcl::Exception("Mês deve ser informado."); });
    vcl::Application().UserFocus(*D);
    EXPECT_EQ(headless.dialogs->Errors(), (std::vector<std::string>{"Mês deve ser informado."}));
    // The exception interrupts the move to D, so the active control is still A afterwards.
    EXPECT_EQ(form.ActiveControl(), A);
}

TEST_F(UserActionTest, ClickingADisabledOrHiddenControlDoesNothing) {
    int clicks = 0;
    auto* button = new vcl::Button(&form);
    button->SetParent(&form);
    button->OnClick = [&](vcl::Control&) { ++clicks; };
    button->SetEnabled(false);
    vcl::Application().ClickControl(*button);
    button->SetEnabled(true);
    Q->SetVisible(false);
    // The button is enabled again here and its own visible flag was not touched. Only the hidden
    // parent can stop this second click.
    button->SetParent(Q);
    vcl::Application().ClickControl(*button);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(form.ActiveControl(), A);
}

TEST_F(UserActionTest, ACommandBarButtonLeavesTheFocusWhereItWas) {
    auto* bar = new vcl::Panel(&form);
    bar->SetParent(&form);
    auto* command = new vcl::SpeedButton(&form);
    command->SetParent(bar);
    vcl::Control* focusedAtClick = nullptr;
    // The focus is sampled inside the handler, because a check after the click would miss a focus
    // that moved away and came back.
    command->OnClick = [&](vcl::Control&) { focusedAtClick = form.ActiveControl(); };
    vcl::Application().ClickControl(*command);
    EXPECT_EQ(focusedAtClick, A);
    EXPECT_TRUE(log.empty());
    bar->SetEnabled(false);  // a disabled bar disables its buttons
    // Reset so that a null after the second click means the handler did not run.
    focusedAtClick = nullptr;
    vcl::Application().ClickControl(*command);
    EXPECT_EQ(focusedAtClick, nullptr);
}

TEST_F(UserActionTest, AButtonTakesTheFocusFirstAndItsClickIsLostWhenTheExitFails) {
    auto* button = new vcl::Button(&form);
    button->SetName("OK");
    button->SetParent(&form);
    int clicks = 0;
    button->OnClick = [&](vcl::Control&) { ++clicks; };
    // A has the focus, so clicking the button must first exit A. The exception stops the action
    // there and the click handler is not reached.
    AfterExit(A, [] { throw vcl::Exception("Valor inválido"); });
    vcl::Application().ClickControl(*button);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(headless.dialogs->Errors(), (std::vector<std::string>{"Valor inválido"}));
    // With the failing handler gone the same click goes through, which shows that the exit alone
    // was blocking it.
    A->OnExit = nullptr;
    vcl::Application().ClickControl(*button);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(form.ActiveControl(), button);
}

// Three clicks on the nested item: both enabled, the item disabled, then the item enabled under a
// disabled parent. Only the first one counts.
TEST_F(UserActionTest, MenuItemsRunOnlyWhenThemselvesAndTheirParentsAreEnabled) {
    vcl::MainMenu menu;
    auto* operations = new vcl::MenuItem(&menu);
    auto* include = new vcl::MenuItem(&menu);
    menu.Items().Add(operations);
    operations->Add(include);
    int clicks = 0;
    include->OnClick = [&](vcl::MenuItem&) { ++clicks; };
    vcl::Application().ClickMenuItem(*include);
    include->SetEnabled(false);
    vcl::Application().ClickMenuItem(*include);
    include->SetEnabled(true);
    operations->SetEnabled(false);
    vcl::Application().ClickMenuItem(*include);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(form.ActiveControl(), A);
}

TEST_F(UserActionTest, TabAndShiftTabMoveTheFocusThroughTheEntry) {
    vcl::Application().PressKey(vcl::VK_TAB);
    EXPECT_EQ(form.ActiveControl(), B);
    vcl::Application().PressKey(vcl::VK_TAB, {vcl::ssShift});
    EXPECT_EQ(form.ActiveControl(), A);
    // Each tab character in typed text acts as a press of the Tab key, so two of them go from A
    // past B to C.
    vcl::Application().TypeText("\t\t");
    EXPECT_EQ(form.ActiveControl(), C);
}

// A control that uses Tab itself, as a grid with the Tab option does.
class TabEater : public vcl::WinControl {
public:
    using WinControl::WinControl;
    // Answering true for Tab claims the key for the control, so it arrives in KeyDown instead of
    // moving the focus.
    bool WantsKey(vcl::Word key, vcl::ShiftState) const override { return key == vcl::VK_TAB; }
    int tabs = 0;

protected:
    void KeyDown(vcl::Word& key, vcl::ShiftState) override {
        if (key == vcl::VK_TAB) ++tabs;
    }
};

TEST_F(UserActionTest, AControlThatWantsTabGetsItInsteadOfAFocusMove) {
    auto* eater = new TabEater(&form);
    eater->SetParent(&form);
    eater->SetFocus();
    vcl::Application().PressKey(vcl::VK_TAB);
    EXPECT_EQ(form.ActiveControl(), eater);
    EXPECT_EQ(eater->tabs, 1);
}

TEST_F(UserActionTest, KeyEventsRunBeforeTheControlAndMaySwallow) {
    A->SetText("abc");
    // With the caret before the a, the typed x lands in front and gives xabc. It also leaves text
    // after the caret that the swallowed Delete must not touch.
    A->SetSelStart(0);
    std::vector<std::string> seen;
    A->OnKeyDown = [&](vcl::Control&, vcl::Word& key, vcl::ShiftState shift) {
        seen.push_back("down " + std::to_string(key) + (shift.Contains(vcl::ssCtrl) ? " ctrl" : ""));
        // The key is passed by reference, and setting it to 0 tells the control to ignore it.
        if (key == vcl::VK_DELETE) key = 0;
    };
    A->OnKeyPress = [&](vcl::Control&, char32_t& key) {
        // The cast to char is enough because this test types ASCII only.
        seen.push_back(std::string("press ") + static_cast<char>(key));
        if (key == U'-') key = 0;
    };
    vcl::Application().PressKey(vcl::VK_DELETE, {vcl::ssCtrl});
    vcl::Application().TypeText("-x");
    EXPECT_EQ(A->Text(), "xabc");
    // Delete (46) gives a key down but no press. Typed characters give both: the minus sign is key
    // 189 and its press is logged before being swallowed, and x is key 88, the code of the capital
    // letter.
    EXPECT_EQ(seen, (std::vector<std::string>{"down 46 ctrl", "down 189", "press -", "down 88", "press x"}));
}

TEST_F(UserActionTest, AKeyDownSwallowedStillTypesItsCharacterAsOnTheDesktop) {
    A->SetText("");
    // Zeroing the key here stops only the key down. The character comes as a separate step, so
    // Shift with Q still types a capital Q.
    A->OnKeyDown = [](vcl::Control&, vcl::Word& key, vcl::ShiftState) { key = 0; };
    vcl::Application().PressKey('Q', {vcl::ssShift});
    EXPECT_EQ(A->Text(), "Q");
}

TEST_F(UserActionTest, TheFormSeesKeysFirstWithKeyPreview) {
    std::vector<std::string> seen;
    form.SetKeyPreview(true);
    form.OnKeyDown = [&](vcl::Control&, vcl::Word& key, vcl::ShiftState) {
        seen.push_back("form");
        if (key == vcl::VK_F2) key = 0;
    };
    A->OnKeyDown = [&](vcl::Control&, vcl::Word&, vcl::ShiftState) { seen.push_back("edit"); };
    vcl::Application().PressKey(vcl::VK_F3);
    vcl::Application().PressKey(vcl::VK_F2);
    // F3 passes the form and reaches the edit. F2 is set to 0 by the form, so the edit does not
    // see it and the list ends with the form.
    EXPECT_EQ(seen, (std::vector<std::string>{"form", "edit", "form"}));
}

TEST_F(UserActionTest, FocusingAnEditWithTheUserSelectsItsTextSoTypingReplacesIt) {
    D->SetText("old");
    vcl::Application().UserFocus(*D);
    // All three characters of the old text are selected, so the first typed letter replaces them
    // and the rest follows it.
    EXPECT_EQ(D->SelLength(), 3);
    vcl::Application().TypeText("né");
    EXPECT_EQ(D->Text(), "né");
}

// If the whole text were one action, the first exception would end it with one press and one
// error. Two of each show that the b is still delivered after the a has failed.
TEST_F(UserActionTest, KeysOfAnActionThatFailsAreEachTheirOwnAction) {
    int presses = 0;
    A->OnKeyPress = [&](vcl::Control&, char32_t&) {
        ++presses;
        throw vcl::Exception("no typing here");
    };
    vcl::Application().TypeText("ab");
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(headless.dialogs->Errors().size(), 2u);
}

}  // namespace
