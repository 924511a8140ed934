// The page control: tabs set from code and picked by the user, disabled and hidden tabs, and
// the focus on a page being left.
#include <gtest/gtest.h>

#include "vcl/Application.h"
#include "vcl/Exceptions.h"
#include "vcl/Headless.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Form.h"
#include "vcl/controls/PageControl.h"

namespace {

// Fixture for the page control: a form with one edit outside the control and three pages holding
// one edit each. The enter, exit and change handlers all append to one log, so a test that
// compares the whole log checks the order of events and the absence of others at once.
class PageControlTest : public ::testing::Test {
protected:
    PageControlTest() {
        headless = vcl::InstallHeadless();
        outside = Logged(new vcl::Edit(&form), "E", &form);
        pages = Logged(new vcl::PageControl(&form), "pgc", &form);
        first = Page("S1");
        second = Page("S2");
        third = Page("S3");
        x = Logged(new vcl::Edit(&form), "X", first);
        y = Logged(new vcl::Edit(&form), "Y", second);
        z = Logged(new vcl::Edit(&form), "Z", third);
        // The name is read from ActivePage when the event runs, so the logged line also shows that
        // the new page is already active by then.
        pages->OnChange = [this](vcl::Control&) { log.push_back("change to " + pages->ActivePage()->Name()); };
        form.Show();
        // Drops what showing the form logged, so each test starts with an empty log.
        log.clear();
    }

    template <class T>
    T* Logged(T* control, const char* name, vcl::WinControl* parent) {
        control->SetName(name);
        control->SetParent(parent);
        control->OnEnter = [this](vcl::Control& c) { log.push_back("enter " + c.Name()); };
        control->OnExit = [this](vcl::Control& c) { log.push_back("exit " + c.Name()); };
        return control;
    }

    // Pages take their index from the order of these calls, so S1 is 0 and S3 is 2.
    vcl::TabSheet* Page(const char* name) {
        auto* page = new vcl::TabSheet(&form);
        page->SetName(name);
        page->SetPageControl(pages);
        page->OnEnter = [this](vcl::Control& c) { log.push_back("enter " + c.Name()); };
        page->OnExit = [this](vcl::Control& c) { log.push_back("exit " + c.Name()); };
        return page;
    }

    using Log = std::vector<std::string>;
    vcl::HeadlessSet headless;
    vcl::Form form;
    vcl::Edit* outside;
    vcl::PageControl* pages;
    vcl::TabSheet *first, *second, *third;
    vcl::Edit *x, *y, *z;
    Log log;
};

TEST_F(PageControlTest, TheFirstPageStartsActiveAndOnlyItsControlsAreShowing) {
    EXPECT_EQ(pages->ActivePage(), first);
    EXPECT_TRUE(x->Showing());
    EXPECT_FALSE(y->Showing());
    EXPECT_FALSE(y->CanFocus());
    // An edit on a page that is not showing cannot be focused, and trying is an error rather than
    // a silent no-op.
    EXPECT_THROW(y->SetFocus(), vcl::Exception);
}

TEST_F(PageControlTest, SettingTheActivePageFromCodeRaisesNothing) {
    pages->SetActivePage(second);
    pages->SetActivePageIndex(2);
    EXPECT_EQ(pages->ActivePage(), third);
    EXPECT_EQ(pages->ActivePageIndex(), 2);
    EXPECT_TRUE(z->CanFocus());
    EXPECT_TRUE(log.empty());
}

TEST_F(PageControlTest, AUserPickRaisesTheChangeOnceAndOnlyForATabThatCanBePicked) {
    vcl::Application().SelectTab(*second);
    vcl::Application().SelectTab(*second);  // already active
    // Each pick of S3 meets one obstacle: page disabled, tab hidden, then the whole control
    // disabled. Each is lifted before the next, so none can hide behind another.
    third->SetEnabled(false);
    vcl::Application().SelectTab(*third);
    third->SetEnabled(true);
    third->SetTabVisible(false);
    vcl::Application().SelectTab(*third);
    third->SetTabVisible(true);
    pages->SetEnabled(false);
    vcl::Application().SelectTab(*third);
    EXPECT_EQ(log, (Log{"change to S2"}));
    EXPECT_EQ(pages->ActivePage(), second);
}

TEST_F(PageControlTest, OnChangingMayRefuseThePick) {
    pages->OnChanging = [](vcl::Control&, bool& allow) { allow = false; };
    vcl::Application().SelectTab(*second);
    EXPECT_EQ(pages->ActivePage(), first);
    EXPECT_TRUE(log.empty());
}

TEST_F(PageControlTest, LeavingThePageWithTheFocusRunsItsExitsAndFocusesTheNewPage) {
    x->SetFocus();
    log.clear();
    vcl::Application().SelectTab(*second);
    // The inner control exits before its page and the new page enters before its edit. OnChange
    // comes last, when the focus has already moved.
    EXPECT_EQ(log, (Log{"exit X", "exit S1", "enter S2", "enter Y", "change to S2"}));
    EXPECT_EQ(form.ActiveControl(), y);
}

TEST_F(PageControlTest, AFailingExitOnThePageKeepsIt) {
    x->SetFocus();
    // Replaces the logging handler, so X itself logs nothing. The empty log then shows that S1 was
    // not exited and S2 not entered.
    x->OnExit = [](vcl::Control&) { throw vcl::Exception("Data deve ser informada."); };
    log.clear();
    vcl::Application().SelectTab(*second);
    EXPECT_EQ(pages->ActivePage(), first);
    EXPECT_EQ(form.ActiveControl(), x);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(headless.dialogs->Errors(), (std::vector<std::string>{"Data deve ser informada."}));
}

TEST_F(PageControlTest, APickWithTheFocusOutsideTheControlLeavesTheFocusAlone) {
    // The case only means something if the focus starts outside the pages, so the test stops here
    // if it does not.
    ASSERT_EQ(form.ActiveControl(), outside);
    vcl::Application().SelectTab(*second);
    EXPECT_EQ(log, (Log{"change to S2"}));
    EXPECT_EQ(form.ActiveControl(), outside);
}

}  // namespace
