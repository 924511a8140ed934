// Which commands and menu entries are enabled in each state of the screen's tables, and how the
// other tab, the filter, the navigator and the client column's search button follow an edit.
#include "tests/screens/ScreenFixture.h"

#include <gmock/gmock.h>

namespace flx_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CommandsTest : public ScreenTest {
protected:
    // The commands enabled, the same for the buttons and for their menu entries.
    std::vector<std::string> Commands() {
        std::vector<std::string> items;
        for (std::string item : EnabledCommandItems()) items.push_back("sbt" + item.substr(3));
        EXPECT_EQ(EnabledCommands(), items);
        return EnabledCommands();
    }
};

TEST_F(CommandsTest, TheCommandsFollowTheStateOfTheClientTable) {
    auto& s = OpenScreen();
    const bool printing = s.sbtImprimir->Enabled();
    EXPECT_THAT(Commands(), IsEmpty());
    EXPECT_TRUE(s.tshFolhaDados->Enabled());
    EXPECT_TRUE(s.tshFormulario->Enabled());

    Filter("01", "082026");
    EXPECT_EQ(0, s.cdsClienteCliente.RecordCount());
    EXPECT_THAT(Commands(), ElementsAre("sbtIncluir"));

    Focus(*s.medCdEmpresa);
    EXPECT_THAT(Commands(), IsEmpty());

    Type(*s.depMes, "062026");
    LeavePanel();
    EXPECT_THAT(Commands(),
                ElementsAre("sbtIncluir", "sbtAlterar", "sbtExcluir", "sbtProcurar", "sbtVerificar"));
    EXPECT_EQ(printing, s.sbtImprimir->Enabled());
}

TEST_F(CommandsTest, InsertingAClientLocksTheOtherViewTheFilterAndTheNavigator) {
    auto& s = OpenScreen();
    const bool printing = s.sbtImprimir->Enabled();
    Filter("01", "062026");
    auto& clientColumn = s.dbgPadrao->Columns()[0];

    log_.Clear();
    Click(*s.sbtIncluir);
    ASSERT_EQ(vcl::dsInsert, s.cdsClienteCliente.State());
    // The new row's detail is loaded at once, for a client not typed yet.
    EXPECT_THAT(log_.Entries(), ElementsAre(R"(GetClienteData ["01","",46203,46174])"));
    EXPECT_THAT(Commands(), ElementsAre("sbtConfirmar", "sbtCancelar"));
    EXPECT_FALSE(s.tshFormulario->Enabled());
    EXPECT_FALSE(s.mnuFormulario->Enabled());
    EXPECT_FALSE(s.medCdEmpresa->Enabled());
    EXPECT_FALSE(s.depMes->Enabled());
    EXPECT_FALSE(s.dbnPadrao->Enabled());
    EXPECT_EQ(vcl::cbsEllipsis, clientColumn.ButtonStyle());
    EXPECT_EQ(printing, s.sbtImprimir->Enabled());

    headless_.dialogs->ScriptConfirm(vcl::mrYes);
    Click(*s.sbtCancelar);
    ASSERT_EQ(vcl::dsBrowse, s.cdsClienteCliente.State());
    EXPECT_THAT(Commands(),
                ElementsAre("sbtIncluir", "sbtAlterar", "sbtExcluir", "sbtProcurar", "sbtVerificar"));
    EXPECT_TRUE(s.tshFormulario->Enabled());
    EXPECT_TRUE(s.mnuFormulario->Enabled());
    EXPECT_TRUE(s.medCdEmpresa->Enabled());
    EXPECT_FALSE(s.edtNmEmpresa->Enabled());
    EXPECT_TRUE(s.dbnPadrao->Enabled());
    EXPECT_EQ(vcl::cbsNone, clientColumn.ButtonStyle());
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(CommandsTest, OnTheDateViewTheClientsTableCountsOnlyWhileItsGridHasTheFocus) {
    auto& s = OpenScreen();
    Filter("01", "062026");
    PickTab(*s.tshFormulario);
    auto& clientColumn = s.dbgDataCliente->Columns()[0];

    Focus(*s.dbgDataCliente);
    Press(vcl::VK_INSERT);
    ASSERT_EQ(vcl::dsInsert, s.cdsDataCliente.State());
    EXPECT_THAT(Commands(), ElementsAre("sbtConfirmar", "sbtCancelar"));
    EXPECT_FALSE(s.tshFolhaDados->Enabled());
    EXPECT_FALSE(s.mnuFolhaDados->Enabled());
    EXPECT_FALSE(s.dbnPadrao->Enabled());
    EXPECT_EQ(vcl::cbsEllipsis, clientColumn.ButtonStyle());

    // The dates grid is locked while the client row is new. Leaving the grid drops the untouched
    // row while the focus is already elsewhere, which unlocks the dates grid.
    EXPECT_FALSE(s.dbgDataData->Enabled());
    Focus(*s.pgcPadrao);
    ASSERT_EQ(vcl::dsBrowse, s.cdsDataCliente.State());
    EXPECT_THAT(Commands(), ElementsAre("sbtConfirmar", "sbtCancelar"));
    EXPECT_EQ(vcl::cbsEllipsis, clientColumn.ButtonStyle());
    EXPECT_TRUE(s.dbgDataData->Enabled());

    Focus(*s.dbgDataData);
    Press(vcl::VK_INSERT);
    ASSERT_EQ(vcl::dsInsert, s.cdsDataData.State());
    Press(vcl::VK_ESCAPE);
    ASSERT_EQ(vcl::dsBrowse, s.cdsDataData.State());
    EXPECT_THAT(Commands(),
                ElementsAre("sbtIncluir", "sbtAlterar", "sbtExcluir", "sbtProcurar", "sbtVerificar"));
    EXPECT_TRUE(s.tshFolhaDados->Enabled());
    EXPECT_TRUE(s.dbnPadrao->Enabled());
}

}  // namespace
}  // namespace flx_test
