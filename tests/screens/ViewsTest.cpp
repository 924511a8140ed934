// The two views: the tab change with its reload, navigator and name label; the reload that goes
// back to the remembered row; the search command on the active master.
#include "tests/screens/ScreenFixture.h"

#include <gmock/gmock.h>

#include "Cli_FLX00900/RememberedRow.h"
#include "vcl/Application.h"

namespace flx_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using Rows = std::vector<std::vector<std::string>>;

class ViewsTest : public ScreenTest {
protected:
    void Reload() {
        vcl::Application().Run([this] { Screen().Atualiza_Grid(); });
    }
    void Remember(std::string company, std::string client, std::string date) {
        Cli_FLX00900::stCdEmpresa = std::move(company);
        Cli_FLX00900::stCdCliente = std::move(client);
        Cli_FLX00900::stDtPrevEntr = std::move(date);
    }
    void TearDown() override {
        Remember("", "", "");
        ScreenTest::TearDown();
    }
};

TEST_F(ViewsTest, TheTabChangeReloadsTheNewMasterAndMovesTheNavigatorAndNameLabel) {
    auto& s = OpenScreen();
    Filter("01", "062026");
    log_.Clear();

    PickTab(*s.tshFormulario);
    EXPECT_THAT(log_.Entries(), ElementsAre("show 6", StartsWith("GetDataData"),
                                            R"(GetDataCliente ["01",46178])", "hide"));
    EXPECT_EQ(&s.dtsDataData, s.dbnPadrao->GetDataSource());
    EXPECT_EQ(&s.dtsDataData, s.dbtNome->GetDataSource());
    EXPECT_EQ("05/06/2026", s.dbtNome->Caption());
    EXPECT_TRUE(s.mnuFormulario->Checked());
    EXPECT_FALSE(s.mnuFolhaDados->Checked());

    log_.Clear();
    PickTab(*s.tshFolhaDados);
    EXPECT_THAT(log_.Calls(), ElementsAre("GetClienteCliente", "GetClienteData"));
    EXPECT_EQ(&s.dtsPadrao, s.dbnPadrao->GetDataSource());
    EXPECT_EQ("José Lima", s.dbtNome->Caption());
    EXPECT_TRUE(s.mnuFolhaDados->Checked());
    EXPECT_THAT(Errors(), IsEmpty());
    EXPECT_TRUE(headless_.screen->Balanced());
}

TEST_F(ViewsTest, ATabChangeWithoutCompanyKeepsTheNewTabUnloadedAndPaintingGoesOn) {
    auto& s = OpenScreen();
    Filter("01", "062026");
    Focus(*s.medCdEmpresa);
    Press(vcl::VK_BACK);
    log_.Clear();

    PickTab(*s.tshFormulario);
    EXPECT_THAT(Errors(), ElementsAre("Empresa deve ser informada."));
    EXPECT_EQ(s.medCdEmpresa, Focused());
    EXPECT_EQ(s.tshFormulario, s.pgcPadrao->ActivePage());
    EXPECT_TRUE(s.mnuFolhaDados->Checked());  // the refused change leaves the marks as they were
    EXPECT_FALSE(s.mnuFormulario->Checked());
    EXPECT_THAT(log_.Entries(), IsEmpty());
    EXPECT_FALSE(s.cdsDataData.Active());
    EXPECT_EQ(0, headless_.screen->LockDepth());
    EXPECT_TRUE(headless_.screen->Balanced());
}

TEST_F(ViewsTest, AFailingLoadOfATabChangeHidesTheAnimationAndPaintingGoesOn) {
    auto& s = OpenScreen();
    Filter("01", "062026");
    relay_->Fail("GetDataData");
    log_.Clear();

    PickTab(*s.tshFormulario);
    EXPECT_THAT(Errors(), ElementsAre("Falha simulada no servidor."));
    EXPECT_THAT(log_.Entries(), ElementsAre("show 6", StartsWith("GetDataData"), "hide"));
    EXPECT_EQ(s.tshFormulario, s.pgcPadrao->ActivePage());
    EXPECT_EQ(Rows({{"05/06/2026"}, {"10/06/2026"}, {"20/06/2026"}}), Cells(*s.dbgDataData));
    EXPECT_TRUE(busy_->Balanced());
    EXPECT_TRUE(headless_.screen->Balanced());
}

TEST_F(ViewsTest, AReloadComesBackToTheRememberedClientWhateverTheLetterCase) {
    auto& s = OpenScreen();
    Filter("01", "062026");
    Remember("01", "c001", "");
    log_.Clear();

    Reload();
    EXPECT_THAT(Errors(), IsEmpty());
    EXPECT_EQ("C001", s.cdsClienteClienteCDCLIENTE->AsString());
    EXPECT_EQ(Rows({{"05/06/2026", "100,50"}, {"20/06/2026", "200,00"}}), Cells(*s.dbgClienteData));
    // The first row's detail comes with the load, under the animation; the located row's after.
    EXPECT_THAT(log_.Entries(), ElementsAre("show 6", StartsWith("GetClienteCliente"),
                                            StartsWith(R"(GetClienteData ["01","C003")"), "hide",
                                            StartsWith(R"(GetClienteData ["01","C001")")));
}

TEST_F(ViewsTest, AReloadOfTheDatesGoesBackToTheRememberedDateOrStaysOnTheFirst) {
    auto& s = OpenScreen();
    Filter("01", "062026");
    PickTab(*s.tshFormulario);

    Remember("01", "", "20/06/2026");
    Reload();
    EXPECT_EQ("20/06/2026", s.cdsDataDataDTPREVENTR->DisplayText());
    EXPECT_EQ(Rows({{"111.444.777-35", "Maria Souza", "200,00"}}), Cells(*s.dbgDataCliente));

    Remember("01", "", "");
    Reload();
    EXPECT_EQ("05/06/2026", s.cdsDataDataDTPREVENTR->DisplayText());
}

TEST_F(ViewsTest, AFailingReloadClosesTheClientTableButTheDateTableKeepsItsRows) {
    auto& s = OpenScreen();
    Filter("01", "062026");

    relay_->Fail("GetClienteCliente");
    Reload();
    EXPECT_THAT(Errors(), ElementsAre("Falha simulada no servidor."));
    EXPECT_FALSE(s.cdsClienteCliente.Active());
    EXPECT_EQ(0, s.dbgPadrao->RowCount());
    EXPECT_EQ(3, s.dbgDataData->RowCount());
    EXPECT_TRUE(busy_->Balanced());

    relay_->ClearFailures();
    PickTab(*s.tshFormulario);
    relay_->Fail("GetDataData");
    Reload();
    EXPECT_EQ(2u, Errors().size());
    EXPECT_EQ(Rows({{"05/06/2026"}, {"10/06/2026"}, {"20/06/2026"}}), Cells(*s.dbgDataData));
    EXPECT_TRUE(busy_->Balanced());
}

TEST_F(ViewsTest, TheSearchCommandSearchesTheMasterOfTheActiveView) {
    auto& s = OpenScreen();
    Filter("01", "062026");
    PickTab(*s.tshFormulario);

    headless_.search->ScriptFind(0, "20/06");
    Click(*s.sbtProcurar);
    ASSERT_EQ(1u, headless_.search->ShownLists().size());
    EXPECT_THAT(headless_.search->ShownLists()[0].list.columns, ElementsAre("Data"));
    EXPECT_EQ("20/06/2026", s.cdsDataDataDTPREVENTR->DisplayText());
    EXPECT_EQ(Rows({{"111.444.777-35", "Maria Souza", "200,00"}}), Cells(*s.dbgDataCliente));

    PickTab(*s.tshFolhaDados);
    headless_.search->ScriptFind(1, "maria");
    Click(*s.sbtProcurar);
    EXPECT_EQ("C001", s.cdsClienteClienteCDCLIENTE->AsString());
}

}  // namespace
}  // namespace flx_test
