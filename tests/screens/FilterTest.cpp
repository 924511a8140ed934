// The company and month filter: the company check with its lookup and operator access, the
// company search, the month check, and the focus after each refusal.
#include "tests/screens/ScreenFixture.h"

#include <gmock/gmock.h>

namespace flx_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Types into the company and month edits, moves the focus away and checks the message, the focused
// control and the server calls that follow. A refusal can come from leaving a single edit or from
// leaving the whole panel, and the tests keep the two apart. The log is cleared just before the
// panel is left, so that lookups made while typing don't count.
class FilterTest : public ScreenTest {};

// An empty error means that the code is accepted and the focus moves on to the month.
struct CompanyCase {
    std::string typed, shownCode, shownName, error;
};
// GoogleTest finds this by the argument's type, so it must stay in the same namespace as
// CompanyCase; without it, failures would print the parameter as raw bytes.
void PrintTo(const CompanyCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

class CompanyCheckTest : public ScreenTest, public ::testing::WithParamInterface<CompanyCase> {};

TEST_P(CompanyCheckTest, LeavingTheCodeNormalisesLooksUpAndChecksAccess) {
    const CompanyCase& c = GetParam();
    auto& s = OpenScreen();
    Type(*s.medCdEmpresa, c.typed);
    Press(vcl::VK_TAB);

    EXPECT_EQ(c.shownCode, s.medCdEmpresa->Text());
    EXPECT_EQ(c.shownName, s.edtNmEmpresa->Text());
    if (c.error.empty()) {
        EXPECT_THAT(Errors(), IsEmpty());
        EXPECT_EQ(s.depMes, Focused());
    } else {
        EXPECT_THAT(Errors(), ElementsAre(c.error));
        EXPECT_EQ(s.medCdEmpresa, Focused());
    }
}

// The three outcomes: "1" is padded to "01" and accepted, "09" is unknown and leaves the name
// empty, and "03" exists, so its name is shown although the operator is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompanyCheckTest,
    ::testing::Values(CompanyCase{"1", "01", "Alfa Comércio Ltda", ""},
                      CompanyCase{"09", "09", "", "Empresa não cadastrada."},
                      CompanyCase{"03", "03", "Gama Serviços Ltda",
                                  "Empresa não relacionada ao operador logado."}));

// Tab out of the empty code is allowed, so the user can go to the month first. Leaving the panel
// is stricter, and it refuses before asking the server anything.
TEST_F(FilterTest, AnEmptyCodeMayBeLeftButNotThePanel) {
    auto& s = OpenScreen();
    Focus(*s.medCdEmpresa);
    Press(vcl::VK_TAB);
    EXPECT_THAT(Errors(), IsEmpty());
    EXPECT_EQ(s.depMes, Focused());

    Type(*s.depMes, "062026");
    log_.Clear();
    LeavePanel();
    EXPECT_THAT(Errors(), ElementsAre("Empresa deve ser informada."));
    EXPECT_EQ(s.medCdEmpresa, Focused());
    EXPECT_THAT(log_.Entries(), IsEmpty());
}

TEST_F(FilterTest, ThePanelIsNotLeftWithoutAMonth) {
    auto& s = OpenScreen();
    Type(*s.medCdEmpresa, "01");
    log_.Clear();
    LeavePanel();
    EXPECT_THAT(Errors(), ElementsAre("Mês deve ser informado."));
    EXPECT_EQ(s.depMes, Focused());
    EXPECT_THAT(log_.Entries(), IsEmpty());
}

// Only digits are typed; the slash in the quoted text comes from the edit's mask.
TEST_F(FilterTest, AMonthThatIsNoDateIsQuotedAsTyped) {
    auto& s = OpenScreen();
    Type(*s.depMes, "132026");
    Press(vcl::VK_TAB);
    EXPECT_THAT(Errors(), ElementsAre("'13/2026' não é uma data válida.\r\n"));
    EXPECT_EQ(s.depMes, Focused());
}

TEST_F(FilterTest, TheSearchListsEveryCompanyAndRenamesAtOnce) {
    auto& s = OpenScreen();
    Type(*s.medCdEmpresa, "01");
    Press(vcl::VK_TAB);
    ASSERT_EQ("Alfa Comércio Ltda", s.edtNmEmpresa->Text());

    // Scripts the pick of the row whose first column, the code, is "02"; it must be in place
    // before the click opens the list.
    headless_.search->ScriptPickWhere(0, "02");
    Click(*s.btpEmpresa);

    ASSERT_EQ(1u, headless_.search->ShownLists().size());
    const vcl::SearchList& list = headless_.search->ShownLists()[0].list;
    EXPECT_EQ("Empresa", list.title);
    // Company 03 is listed even though this operator has no access to it, so a pick still has to
    // be checked afterwards.
    ASSERT_EQ(3u, list.rows.size());
    EXPECT_EQ("03", list.rows[2][0]);
    EXPECT_EQ("02", s.medCdEmpresa->Text());
    EXPECT_EQ("Beta Indústria S.A.", s.edtNmEmpresa->Text());
    EXPECT_THAT(Errors(), IsEmpty());
}

// The name appears as soon as the company is picked, before access is checked. The refusal comes
// on leaving the panel, and the clients table must still be closed then.
TEST_F(FilterTest, ACompanyPickedWithoutAccessIsRefusedBeforeAnyOfItsDataIsLoaded) {
    auto& s = OpenScreen();
    Type(*s.depMes, "062026");
    headless_.search->ScriptPickWhere(0, "03");
    Click(*s.btpEmpresa);
    EXPECT_EQ("Gama Serviços Ltda", s.edtNmEmpresa->Text());

    log_.Clear();
    LeavePanel();
    EXPECT_THAT(Errors(), ElementsAre("Empresa não relacionada ao operador logado."));
    EXPECT_EQ(s.medCdEmpresa, Focused());
    EXPECT_THAT(log_.Calls(), IsEmpty());
    EXPECT_FALSE(s.cdsClienteCliente.Active());
}

// The search hands the focus to the code edit so that its exit checks the pick; when the month
// edit refuses to let the focus go, the panel's exit must still check the picked code in full.
TEST_F(FilterTest, APickTheCodeEditNeverCheckedIsCheckedWhenThePanelIsLeft) {
    auto& s = OpenScreen();
    Type(*s.depMes, "132026");
    headless_.search->ScriptPickWhere(0, "03");
    Click(*s.btpEmpresa);
    // Month 13 keeps the focus here, so the code edit never gets an exit that would check the
    // pick.
    ASSERT_EQ(s.depMes, Focused());
    ASSERT_EQ("03", s.medCdEmpresa->Text());

    // Moves the caret to the start, so that the new digits overwrite the old month from its first
    // position.
    Press(vcl::VK_HOME);
    Type(*s.depMes, "062026");
    ASSERT_EQ("06/2026", s.depMes->EditText());
    log_.Clear();
    LeavePanel();
    // Clearing log_ leaves the dialogs alone, so the date refusal from the search click is still
    // listed ahead of the one from leaving the panel.
    EXPECT_THAT(Errors(), ElementsAre("'13/2026' não é uma data válida.\r\n",
                                      "Empresa não relacionada ao operador logado."));
    EXPECT_EQ(s.medCdEmpresa, Focused());
    EXPECT_THAT(log_.Calls(), IsEmpty());
}

}  // namespace
}  // namespace flx_test
