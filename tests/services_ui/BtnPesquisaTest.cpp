// The search button on a shown form: its events around the list, the empty-list message, the
// focus, and a click handler that takes the click over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/services_ui/Companies.h"
#include "services/components/BtnPesquisa.h"
#include "vcl/Application.h"
#include "vcl/Headless.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Form.h"
#include "vcl/controls/MaskEdit.h"

namespace {

// Each test gets a fresh form with the search button tied to a masked edit, and a second edit that
// holds the focus at the start. The handlers write to a log, so a test can check which events ran
// and in what order.
class BtnPesquisa : public ::testing::Test {
protected:
    BtnPesquisa() {
        // Installed before the form is shown and clicked, because the tests script the list's
        // answer and read the messages through this set.
        headless = vcl::InstallHeadless();
        code = new vcl::MaskEdit(&form);
        code->SetParent(&form);
        month = new vcl::Edit(&form);
        month->SetParent(&form);
        button = new services::TBtnPesquisa(&form);
        button->SetParent(&form);
        button->Associate = code;
        button->DataSource = &companies.source;
        button->Title = "Empresa";
        button->EmptyListMessage = "Não há empresa cadastrada.";
        // The names are read at the click, not here, so a test can still change them after the
        // fixture is built, as the empty-table test does.
        button->OnBeforePesq = [this](services::TBtnPesquisa&, bool&) {
            log.push_back("before");
            companies.Load(names);  // where a screen opens its query
        };
        button->OnAfterPesq = [this](services::TBtnPesquisa&) {
            // The count of lists shown so far goes into the entry, which proves that the list came
            // before this event and not after it.
            log.push_back("after " + companies.Current() + " lists " +
                          std::to_string(headless.search->ShownLists().size()));
            code->SetText(companies.Current());
        };
        form.Show();
        // The focus starts away from the associated edit. A test can then tell a focus moved by
        // the search from one left where it was.
        vcl::Application().UserFocus(*month);
    }

    vcl::HeadlessSet headless;
    fixture::Companies companies;
    std::vector<std::string> names{"Alfa", "Beta", "Gama"};
    std::vector<std::string> log;
    // Declared after the table, the names and the log, so it is destroyed before them, while what
    // its button refers to still exists.
    vcl::Form form;
    // The form is passed as owner to these controls, so the fixture keeps plain pointers and
    // deletes none of them.
    vcl::MaskEdit* code;
    vcl::Edit* month;
    services::TBtnPesquisa* button;
};

TEST_F(BtnPesquisa, BeforeThenListThenAfterOnThePickedRowThenFocusToTheEdit) {
    // Rows count from zero, so pick 1 is Beta, code 02.
    headless.search->ScriptPick(1);
    vcl::Application().ClickControl(*button);
    EXPECT_EQ(log, (std::vector<std::string>{"before", "after 02 lists 1"}));
    EXPECT_EQ(headless.search->ShownLists().at(0).list.title, "Empresa");
    EXPECT_EQ(code->Text(), "02");
    EXPECT_EQ(form.ActiveControl(), code);
    EXPECT_TRUE(headless.dialogs->Log().empty());
}

TEST_F(BtnPesquisa, AnEmptyTableShowsTheMessageAndNoList) {
    // The before handler then loads no rows, so the search ends with the message: no list, no
    // after event, and the focus stays on the other edit.
    names.clear();
    vcl::Application().ClickControl(*button);
    EXPECT_EQ(log, (std::vector<std::string>{"before"}));
    EXPECT_EQ(headless.dialogs->Messages(), (std::vector<std::string>{"Não há empresa cadastrada."}));
    EXPECT_TRUE(headless.search->ShownLists().empty());
    EXPECT_EQ(form.ActiveControl(), month);
}

TEST_F(BtnPesquisa, CancelRunsNoAfterSearchAndLeavesTheFocus) {
    headless.search->ScriptCancel();
    vcl::Application().ClickControl(*button);
    EXPECT_EQ(log, (std::vector<std::string>{"before"}));
    EXPECT_EQ(form.ActiveControl(), month);
    EXPECT_EQ(code->Text(), "");
}

TEST_F(BtnPesquisa, ClearingTheFlagBeforeTheSearchStopsIt) {
    // This replaces the fixture's handler, so "before" is not logged either. It still loads the
    // rows, so an empty table cannot be what stops the list.
    button->OnBeforePesq = [this](services::TBtnPesquisa&, bool& search) {
        companies.Load(names);
        search = false;
    };
    vcl::Application().ClickControl(*button);
    EXPECT_TRUE(headless.search->ShownLists().empty());
    EXPECT_TRUE(log.empty());
}

TEST_F(BtnPesquisa, AClickHandlerTakesTheClickOver) {
    int clicks = 0;
    // With OnClick set, the button's own search does not start at all: not even the before event
    // reaches the log.
    button->OnClick = [&](vcl::Control&) { ++clicks; };
    vcl::Application().ClickControl(*button);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(headless.search->ShownLists().empty());
}

TEST_F(BtnPesquisa, ShowsItsOwnHint) {
    // Hints are switched off on the form, so the true value below must be the button's own setting
    // and not one taken from its parent.
    form.SetShowHint(false);
    EXPECT_EQ(button->Hint(), "Pesquisar");
    EXPECT_TRUE(button->ShowHint());
}

}  // namespace
