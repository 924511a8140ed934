// The search routines: one row picked from a list, a list of keys read and rewritten, and the
// find dialog, each over a real in-memory table and the headless dialogs.
#include <gtest/gtest.h>

#include "tests/services_ui/Companies.h"
#include "services/search/Search.h"
#include "vcl/Exceptions.h"
#include "vcl/Headless.h"

namespace {

// Tests the search routines by scripting the user's answer first, calling the routine, then
// checking the table's position, the list shown and the messages. GoogleTest builds a new fixture
// for each test, so the headless dialogs, the table and its scroll counter start afresh. Companies
// get the codes 01, 02 and so on in the order they are loaded, which is how the expected keys
// follow from the scripted row numbers.
class Search : public ::testing::Test {
protected:
    Search() { headless = vcl::InstallHeadless(); }
    vcl::HeadlessSet headless;
    fixture::Companies companies;
};

TEST_F(Search, PesquisarPutsTheTableOnThePickedRow) {
    companies.Load({"Alfa", "Beta", "Gama", "Delta"});
    // Picks count from 0, so 2 is the third row, company 03.
    headless.search->ScriptPick(2);
    EXPECT_TRUE(services::Pesquisar(companies.source, "Empresa|Não há empresa cadastrada.", false, true));
    EXPECT_EQ(companies.Current(), "03");
    EXPECT_EQ(companies.scrolls, 1);  // one move, straight to the row

    const auto& shown = headless.search->ShownLists().at(0);
    EXPECT_EQ(shown.list.title, "Empresa");
    EXPECT_EQ(shown.list.columns, (std::vector<std::string>{"Código", "Nome"}));
    EXPECT_EQ(shown.list.rows.at(3), (std::vector<std::string>{"04", "Delta"}));
}

TEST_F(Search, PesquisarCancelledLeavesTheTableWhereItWas) {
    companies.Load({"Alfa", "Beta", "Gama"});
    companies.table.Last();
    // Last() itself scrolls the table, so the counter is cleared to count only what the search
    // does.
    companies.scrolls = 0;
    headless.search->ScriptCancel();
    EXPECT_FALSE(services::Pesquisar(companies.source, "Empresa|vazia", false, true));
    EXPECT_EQ(companies.Current(), "03");
    EXPECT_EQ(companies.scrolls, 0);
}

TEST_F(Search, AnEmptyTableShowsTheTextAfterTheBarInsteadOfAList) {
    companies.Load({});
    // The text before the bar is the list's title, the text after it the message for an empty
    // table.
    EXPECT_FALSE(services::Pesquisar(companies.source, "Empresa|Não há empresa cadastrada.", false, true));
    EXPECT_EQ(headless.dialogs->Messages(), (std::vector<std::string>{"Não há empresa cadastrada."}));
    EXPECT_TRUE(headless.search->ShownLists().empty());

    companies.table.Close();  // a closed table has no rows either
    // This call passes false as its last argument and adds no message, so the count stays at the
    // one from before.
    EXPECT_FALSE(services::Pesquisar(companies.source, "Empresa|Nada.", false, false));
    EXPECT_EQ(headless.dialogs->Messages().size(), 1u);
}

TEST_F(Search, AllFieldsListsTheHiddenOnesToo) {
    companies.Load({"Alfa"});
    headless.search->ScriptPick(0);
    // The third argument asks for all fields, which gives three columns instead of the two visible
    // ones.
    services::Pesquisar(companies.source, "Empresa|", true, true);
    EXPECT_EQ(headless.search->ShownLists().at(0).list.columns.size(), 3u);
}

TEST_F(Search, ATableBeingEditedIsNotSearched) {
    companies.Load({"Alfa", "Beta"});
    // Append leaves the table in an unposted insert. The search must refuse before showing the
    // list, since moving to another row would disturb the edit.
    companies.table.Append();
    EXPECT_THROW(services::Pesquisar(companies.source, "Empresa|", false, true), vcl::EDatabaseError);
    EXPECT_TRUE(headless.search->ShownLists().empty());
}

TEST_F(Search, PesquisaListaMarksTheListedKeysAndRewritesTheList) {
    companies.Load({"Alfa", "Beta", "Gama", "Delta"});
    // Puts the table on company 02, to check at the end that choosing keys leaves the current row
    // alone.
    companies.table.MoveBy(1);
    std::string list = "02, 04,99";  // blanks around keys and unknown keys are tolerated
    // Picked out of order on purpose: rows 3 and 0 are companies 04 and 01, and the list still
    // comes back as "01,04". The unknown 99 is dropped because the list is rebuilt from the picked
    // rows.
    headless.search->ScriptPickMany({3, 0});
    EXPECT_TRUE(services::PesquisaLista(companies.source, "CDEMPRESA", "Empresa", false, list));
    EXPECT_EQ(headless.search->ShownLists().at(0).marked, (std::vector<int>{1, 3}));
    EXPECT_EQ(list, "01,04");  // in table order
    EXPECT_EQ(companies.Current(), "02");

    // Accepting with nothing picked is a valid answer: it returns true and empties the list,
    // whereas cancelling returns false and keeps it.
    headless.search->ScriptPickMany({});
    EXPECT_TRUE(services::PesquisaLista(companies.source, "CDEMPRESA", "Empresa", false, list));
    EXPECT_EQ(list, "");
}

TEST_F(Search, PesquisaListaCancelledKeepsTheList) {
    companies.Load({"Alfa", "Beta"});
    std::string list = "02";
    headless.search->ScriptCancel();
    EXPECT_FALSE(services::PesquisaLista(companies.source, "CDEMPRESA", "Empresa", false, list));
    EXPECT_EQ(list, "02");
}

TEST_F(Search, PesquisaListaKeyMayBeAHiddenField) {
    companies.Load({"Alfa", "Beta"});
    // The blank inside the key belongs to it; the list is split at commas.
    std::string list = "nota 02";
    headless.search->ScriptPickMany({0, 1});
    EXPECT_TRUE(services::PesquisaLista(companies.source, "DSNOTA", "Empresa", false, list));
    EXPECT_EQ(headless.search->ShownLists().at(0).marked, (std::vector<int>{1}));
    EXPECT_EQ(list, "nota 01,nota 02");
    EXPECT_THROW(services::PesquisaLista(companies.source, "NADA", "Empresa", false, list), vcl::EDatabaseError);
}

TEST_F(Search, ProcuraGoesToTheFirstRowBeginningWithTheText) {
    companies.Load({"Alfa", "Beta", "Betânia", "Gama"});
    // Column 1 is the name. The case is ignored, and of Beta and Betânia the first in table order
    // wins.
    headless.search->ScriptFind(1, "bet");
    EXPECT_TRUE(services::Procura(companies.table));
    EXPECT_EQ(companies.Current(), "02");

    headless.search->ScriptFind(0, "04");
    EXPECT_TRUE(services::Procura(companies.table));
    EXPECT_EQ(companies.Current(), "04");
}

TEST_F(Search, ProcuraWithoutAMatchSaysSoAndStays) {
    companies.Load({"Alfa", "Beta"});
    headless.search->ScriptFind(1, "Zeta");
    EXPECT_FALSE(services::Procura(companies.table));
    EXPECT_EQ(companies.Current(), "01");
    EXPECT_EQ(headless.dialogs->Messages(), (std::vector<std::string>{"Registro não encontrado."}));

    // Cancelling also returns false, but without the "not found" message, so the count stays at 1.
    headless.search->ScriptCancel();
    EXPECT_FALSE(services::Procura(companies.table));
    EXPECT_EQ(headless.dialogs->Messages().size(), 1u);
}

}  // namespace
