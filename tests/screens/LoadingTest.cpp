// Leaving the filter loads the master of each view and the detail of each first row, under the
// busy animation; a failing call leaves what was loaded before it.
#include "tests/screens/ScreenFixture.h"

#include <gmock/gmock.h>

namespace flx_test {
namespace {

using ::testing::ElementsAre;
using Rows = std::vector<std::vector<std::string>>;

// Follows the load that starts when focus leaves the filter panel. Each view fetches its master
// and then the detail of the master's first row, the client view before the date view, with the
// busy animation shown before the first call and hidden after the last. Entering the panel closes
// the four tables again. The log gives the order of calls, and the grids' cells give what the user
// sees.
class LoadingTest : public ScreenTest {};

TEST_F(LoadingTest, LeavingThePanelLoadsBothMastersAndTheDetailOfEachFirstRow) {
    auto& s = OpenScreen();
    log_.Clear();
    Filter("01", "062026");

    EXPECT_THAT(Errors(), ElementsAre());
    EXPECT_THAT(log_.Entries(),
                ElementsAre("show 6", R"(GetClienteCliente ["01",46174,46203])",
                            R"(GetClienteData ["01","C003",46203,46174])",
                            R"(GetDataData ["01",46174,46203])",
                            R"(GetDataCliente ["01",46178])", "hide"));
    EXPECT_EQ(Rows({{"000.000.001-91", "José Lima"},
                    {"04.252.011/0001-10", "Lojas Gama Ltda"},
                    {"111.444.777-35", "Maria Souza"}}),
              Cells(*s.dbgPadrao));
    EXPECT_EQ(Rows({{"05/06/2026", "50,00"}}), Cells(*s.dbgClienteData));
    EXPECT_EQ(Rows({{"05/06/2026"}, {"10/06/2026"}, {"20/06/2026"}}), Cells(*s.dbgDataData));
    EXPECT_EQ(Rows({{"000.000.001-91", "José Lima", "50,00"}, {"111.444.777-35", "Maria Souza", "100,50"}}),
              Cells(*s.dbgDataCliente));
    EXPECT_EQ(s.dbgPadrao, Focused());
    // A cell that edits the inscription starts from the same formatted text.
    EXPECT_EQ("000.000.001-91", s.cdsClienteClienteNRINSJURCLIE->Text());
    EXPECT_EQ("000.000.001-91", s.cdsDataClienteNRINSJURCLIE->Text());
}

TEST_F(LoadingTest, LeavingThePanelOnTheDateViewReloadsTheClientMasterToo) {
    auto& s = OpenScreen();
    Filter("01", "062026");
    PickTab(*s.tshFormulario);
    log_.Clear();

    Type(*s.depMes, "072026");
    // Moving focus out of the panel is what triggers the load; typing the month alone does not
    // stand for it.
    Focus(*s.dbgDataData);

    EXPECT_THAT(Errors(), ElementsAre());
    EXPECT_THAT(log_.Calls(), ElementsAre("GetClienteCliente", "GetClienteData", "GetDataData",
                                          "GetDataCliente"));
    // July has other rows than June, so the client grid, though on the hidden tab, was really
    // fetched again.
    EXPECT_EQ(Rows({{"111.444.777-35", "Maria Souza"}}), Cells(*s.dbgPadrao));
    EXPECT_EQ(Rows({{"03/07/2026"}}), Cells(*s.dbgDataData));
}

TEST_F(LoadingTest, EnteringThePanelDropsTheViewsUntilItIsLeftAgain) {
    auto& s = OpenScreen();
    Filter("01", "062026");

    Focus(*s.medCdEmpresa);
    for (auto* table : {&s.cdsClienteCliente, &s.cdsClienteData, &s.cdsDataData, &s.cdsDataCliente})
        EXPECT_FALSE(table->Active()) << table->Name();
    EXPECT_EQ(0, s.dbgPadrao->RowCount());

    LeavePanel();
    EXPECT_EQ(3, s.dbgPadrao->RowCount());
}

TEST_F(LoadingTest, AFailingCallHidesTheAnimationAndKeepsTheMasterLoadedBeforeIt) {
    auto& s = OpenScreen();
    // The third of the four calls fails, after the client view is complete and before the date
    // view has anything.
    relay_->Fail("GetDataData", "Falha simulada no servidor.");
    log_.Clear();
    Filter("01", "062026");

    EXPECT_THAT(Errors(), ElementsAre("Falha simulada no servidor."));
    // GetDataCliente is absent because its master never arrived, yet "hide" still closes the
    // sequence.
    EXPECT_THAT(log_.Entries(), ElementsAre("show 6", ::testing::StartsWith("GetClienteCliente"),
                                            ::testing::StartsWith("GetClienteData"),
                                            ::testing::StartsWith("GetDataData"), "hide"));
    EXPECT_TRUE(busy_->Balanced());
    EXPECT_EQ(3, s.cdsClienteCliente.RecordCount());
    EXPECT_FALSE(s.cdsDataData.Active());
    // Focus stays in the filter, whereas a successful load moves it to the grid.
    EXPECT_EQ(s.depMes, Focused());
}

}  // namespace
}  // namespace flx_test
