// The busy animation guard, and the control helpers that keep a container's controls in step.
#include <gtest/gtest.h>

#include <stdexcept>

#include "services/ControlUtils.h"
#include "services/progress/ShowAvi.h"
#include "vcl/Headless.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Form.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/grids/DBGrid.h"

namespace {

// Checks helpers whose effect has to be undone exactly: a guard that shows the busy animation for
// as long as it lives, and a function that disables a container's controls and later gives them
// back. A small lookup of grid columns by field name is tested too. The forms are built in memory,
// and the headless busy display records each animation shown.
TEST(ShowAvi, TheGuardHidesTheAnimationOnEveryWayOut) {
    vcl::HeadlessSet headless = vcl::InstallHeadless();
    vcl::Form mainWindow;
    EXPECT_THROW(
        {
            services::ShowAviGuard busy(&mainWindow, 6);
            EXPECT_EQ(headless.busy->Depth(), 1);
            throw std::runtime_error("servidor fora do ar");
        },
        std::runtime_error);
    {
        // Leaves by the normal end of the block, where the guard above was left by an exception.
        services::ShowAviGuard busy(&mainWindow, 1);
    }
    EXPECT_TRUE(headless.busy->Balanced());
    EXPECT_EQ(headless.busy->ShownKinds(), (std::vector<int>{6, 1}));
}

TEST(SetChildEnabled, GivesBackOnlyWhatItDisabled) {
    vcl::Form form;
    auto* panel = new vcl::Panel(&form);
    panel->SetParent(&form);
    // The constructor argument is the owner, which frees the control; SetParent decides which
    // container it sits in. SetChildEnabled goes by the parent.
    auto* code = new vcl::Edit(&form);
    code->SetParent(panel);
    auto* name = new vcl::Edit(&form);  // display only: disabled by the screen
    name->SetParent(panel);
    name->SetEnabled(false);
    auto* outside = new vcl::Edit(&form);
    outside->SetParent(&form);

    services::SetChildEnabled(*panel, false);
    EXPECT_FALSE(code->Enabled());
    EXPECT_TRUE(panel->Enabled());
    EXPECT_TRUE(outside->Enabled());
    // The second call finds code already disabled and must not mistake that for the screen's own
    // doing, or the next line would leave it disabled.
    services::SetChildEnabled(*panel, false);  // twice in a row changes nothing more
    services::SetChildEnabled(*panel, true);
    EXPECT_TRUE(code->Enabled());
    EXPECT_FALSE(name->Enabled());
    // Nothing is left to give back, so name keeps the state the screen gave it.
    services::SetChildEnabled(*panel, true);
    EXPECT_FALSE(name->Enabled());
}

TEST(IndiceCol, ColumnBoundToTheFieldIgnoringCase) {
    vcl::Form form;
    auto* grid = new vcl::DBGrid(&form);
    grid->Columns().Add("NRINSJURCLIE");
    grid->Columns().Add("NMRAZSOCCLIE");
    EXPECT_EQ(services::IndiceCol(*grid, "NMRAZSOCCLIE"), 1);
    EXPECT_EQ(services::IndiceCol(*grid, "nrinsjurclie"), 0);
    EXPECT_EQ(services::IndiceCol(*grid, "VRPREVENTR"), -1);
}

}  // namespace
