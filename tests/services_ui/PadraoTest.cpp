// The base data screen driven through user actions: a derived screen's handlers answer the
// base's events, the tab menu entries raise the tab change, the commands follow the state of
// dtsPadrao's table, the standard confirmations, and disposal on close.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "services/forms/CreateScreen.h"
#include "services/forms/Padrao.h"
#include "tests/services_ui/Companies.h"
#include "vcl/Application.h"
#include "vcl/Exceptions.h"
#include "vcl/Headless.h"

namespace {

using Log = std::vector<std::string>;

// A screen that logs the base handlers it overrides and then runs the base behaviour.
class TfrmTeste : public services::TfrmPadrao {
public:
    // The log and the flag are held by reference, so the test sees what the screen writes,
    // including the flag set by its destructor.
    TfrmTeste(vcl::Component* owner, Log& log, bool& destroyed, bool failCreate = false)
        : TfrmPadrao(owner), log_(log), destroyed_(destroyed), failCreate_(failCreate) {}
    ~TfrmTeste() override { destroyed_ = true; }

    void FormCreate(vcl::Component& sender) override {
        // The base part runs first, so the error below strikes a screen that is already set up,
        // and the "create" entry is not written.
        TfrmPadrao::FormCreate(sender);
        if (failCreate_) throw vcl::Exception("sem conexão");
        log_.push_back("create");
    }
    void FormActivate(vcl::Component& sender) override { log_.push_back("activate"); }
    void pgcPadraoChange(vcl::Component& sender) override {
        // The base handler runs before the page name is read for the log.
        TfrmPadrao::pgcPadraoChange(sender);
        log_.push_back("change " + pgcPadrao->ActivePage()->Name());
    }
    void sbtIncluirClick(vcl::Component& sender) override {
        // The sender's name is logged because the button and its menu entry share this handler,
        // and a test checks which component it is given.
        log_.push_back("incluir from " + sender.Name());
        TfrmPadrao::sbtIncluirClick(sender);
    }

private:
    Log& log_;
    bool& destroyed_;
    bool failCreate_;
};

class Padrao : public ::testing::Test {
protected:
    Padrao() {
        headless = vcl::InstallHeadless();
        screen = services::CreateScreen<TfrmTeste>(&owner, log, destroyed);
        // The table is attached after creation and is still closed; the tests load it when they
        // need rows.
        screen->dtsPadrao.SetDataSet(&companies.table);
        screen->Show();
        // Drops what creation and showing logged, so the tests compare just the entries of their
        // own actions.
        log.clear();
    }

    // The order is include, alter, delete, find, verify, confirm, cancel. MenuCommands uses the
    // same one, so the two vectors can be compared directly.
    std::vector<bool> Commands() const {
        std::vector<bool> on;
        for (vcl::SpeedButton* b : {screen->sbtIncluir, screen->sbtAlterar, screen->sbtExcluir, screen->sbtProcurar,
                                    screen->sbtVerificar, screen->sbtConfirmar, screen->sbtCancelar})
            on.push_back(b->Enabled());
        return on;
    }
    std::vector<bool> MenuCommands() const {
        std::vector<bool> on;
        for (vcl::MenuItem* m : {screen->mnuIncluir, screen->mnuAlterar, screen->mnuExcluir, screen->mnuProcurar,
                                 screen->mnuVerificar, screen->mnuConfirmar, screen->mnuCancelar})
            on.push_back(m->Enabled());
        return on;
    }

    vcl::HeadlessSet headless;
    fixture::Companies companies;
    vcl::Component owner;
    Log log;
    bool destroyed = false;
    TfrmTeste* screen;
};

TEST_F(Padrao, CreationRunsTheDerivedHandlerOnTheWholeScreen) {
    bool gone = false;
    Log created;
    // A second screen with its own log and flag, since the fixture has already cleared the log of
    // the first. In C++ a virtual call made from the base constructor would not reach the derived
    // FormCreate, so the "create" entry shows that the handler runs once the object is complete.
    auto* other = services::CreateScreen<TfrmTeste>(&owner, created, gone);
    EXPECT_EQ(created, (Log{"create"}));
    EXPECT_EQ(other->pgcPadrao->ActivePage(), other->tshFolhaDados);
    EXPECT_TRUE(other->mnuFolhaDados->Checked());
    // The names are given in lower and upper case to show that the message lookup ignores case.
    EXPECT_EQ(other->msgMensagensPadroes.Msg("canc"), "Confirma o cancelamento?");
    EXPECT_EQ(other->msgMensagensPadroes.Msg("EXCL"), "Confirma a exclusão?");
    delete other;  // before `gone` and `created` go out of scope; the owner outlives them
    EXPECT_TRUE(gone);
}

TEST_F(Padrao, AFailedCreationDestroysTheScreenAndPassesTheError) {
    bool gone = false;
    Log created;
    // Taken before the attempt, to show that the failed screen also leaves its owner's component
    // list.
    const int before = owner.ComponentCount();
    // The last argument makes FormCreate throw. CreateScreen has to destroy the screen before
    // passing the error on, because the caller never gets a pointer to delete.
    EXPECT_THROW(services::CreateScreen<TfrmTeste>(&owner, created, gone, true), vcl::Exception);
    EXPECT_TRUE(gone);
    EXPECT_EQ(owner.ComponentCount(), before);
}

TEST_F(Padrao, BaseGeometry) {
    EXPECT_EQ(screen->Width(), 594);
    EXPECT_EQ(screen->Height(), 353);
    EXPECT_EQ(screen->panMenu->BoundsRect(), (vcl::Rect{0, 0, 586, 28}));
    // The three areas meet without a gap: the menu panel takes 0 to 28, the pages run from 28 to
    // the top of the navigator, and the navigator ends at the bottom of the client area.
    EXPECT_EQ(screen->panNavigator->Top() + screen->panNavigator->Height(), screen->ClientHeight());
    EXPECT_EQ(screen->pgcPadrao->Top(), 28);
    EXPECT_EQ(screen->pgcPadrao->Top() + screen->pgcPadrao->Height(), screen->panNavigator->Top());
}

TEST_F(Padrao, TabMenuEntriesChangeTheTabAsAUserPickDoes) {
    vcl::Application().ClickMenuItem(*screen->mnuFormulario);
    EXPECT_EQ(screen->pgcPadrao->ActivePage(), screen->tshFormulario);

    // A repeated click must not raise the change event; the log below would otherwise hold "change
    // tshFormulario" twice.
    vcl::Application().ClickMenuItem(*screen->mnuFormulario);  // already active: nothing
    vcl::Application().SelectTab(*screen->tshFolhaDados);      // a pick of the tab itself
    EXPECT_EQ(log, (Log{"change tshFormulario", "change tshFolhaDados"}));
}

TEST_F(Padrao, ADisabledTabIsNotShownByItsMenuEntry) {
    // The menu entry itself is not disabled here, so it is the tab's state that stops the change
    // and its event.
    screen->tshFormulario->SetEnabled(false);
    vcl::Application().ClickMenuItem(*screen->mnuFormulario);
    EXPECT_EQ(screen->pgcPadrao->ActivePage(), screen->tshFolhaDados);
    EXPECT_TRUE(log.empty());
}

TEST_F(Padrao, CommandsAndTheirMenuEntriesFollowTheTableState) {
    using V = std::vector<bool>;
    EXPECT_EQ(Commands(), (V{false, false, false, false, false, false, false}));  // closed
    // An open table without rows allows nothing but including a record; the other commands need a
    // current row.
    companies.Load({});
    EXPECT_EQ(Commands(), (V{true, false, false, false, false, false, false}));
    companies.Load({"Alfa", "Beta"});
    EXPECT_EQ(Commands(), (V{true, true, true, true, true, false, false}));
    // While a record is being edited, just confirm and cancel remain, the reverse of the browsing
    // state above.
    companies.table.Edit();
    EXPECT_EQ(Commands(), (V{false, false, false, false, false, true, true}));
    EXPECT_EQ(MenuCommands(), Commands());
    // Printing does not depend on the table state and stays enabled during the edit.
    EXPECT_TRUE(screen->sbtImprimir->Enabled());
}

TEST_F(Padrao, ButtonAndMenuEntryRunTheOverriddenHandlerAndLeaveTheFocus) {
    companies.Load({"Alfa"});
    vcl::Application().ClickControl(*screen->sbtIncluir);
    EXPECT_EQ(companies.table.State(), vcl::dsInsert);
    // The click on the button has not taken the focus from the grid.
    EXPECT_EQ(screen->ActiveControl(), screen->dbgPadrao);
    // Back to browsing, because the include command is disabled during an insert and the menu
    // entry could not run.
    companies.table.Cancel();
    vcl::Application().UserFocus(*screen->pgcPadrao);
    vcl::Application().ClickMenuItem(*screen->mnuIncluir);
    // Both entries name sbtIncluir: the handler gets the button as sender even when the menu entry
    // was clicked.
    EXPECT_EQ(log, (Log{"incluir from sbtIncluir", "incluir from sbtIncluir"}));
}

TEST_F(Padrao, CancelAndDeleteAskFirst) {
    companies.Load({"Alfa", "Beta"});
    // The cancel command is enabled only while a record is being edited or inserted.
    companies.table.Edit();
    // The answer is scripted before the click, because the question is asked and answered inside
    // it. No leaves the record in edit, Yes returns the table to browsing.
    headless.dialogs->ScriptConfirm(vcl::mrNo);
    vcl::Application().ClickControl(*screen->sbtCancelar);
    EXPECT_EQ(companies.table.State(), vcl::dsEdit);
    headless.dialogs->ScriptConfirm(vcl::mrYes);
    vcl::Application().ClickControl(*screen->sbtCancelar);
    EXPECT_EQ(companies.table.State(), vcl::dsBrowse);

    // The same pair of answers for deletion: the refused one keeps both rows, the accepted one
    // leaves 1 of 2.
    headless.dialogs->ScriptConfirm(vcl::mrNo);
    vcl::Application().ClickControl(*screen->sbtExcluir);
    headless.dialogs->ScriptConfirm(vcl::mrYes);
    vcl::Application().ClickControl(*screen->sbtExcluir);
    EXPECT_EQ(companies.table.RecordCount(), 1);
    EXPECT_EQ(headless.dialogs->Questions(),
              (Log{"Confirma o cancelamento?", "Confirma o cancelamento?", "Confirma a exclusão?", "Confirma a exclusão?"}));
}

TEST_F(Padrao, ProcurarFindsInTheTableOfDtsPadrao) {
    companies.Load({"Alfa", "Beta", "Gama"});
    // Columns count from zero, so 1 is the company name, and "Ga" finds Gama, the third row, with
    // code 03.
    headless.search->ScriptFind(1, "Ga");
    vcl::Application().ClickControl(*screen->sbtProcurar);
    EXPECT_EQ(companies.Current(), "03");
}

TEST_F(Padrao, CloseFreesTheScreenOnceTheUserActionIsOver) {
    // Run makes the block one user action. Close inside it only schedules the disposal, and the
    // screen is destroyed when Run ends, so the pointer must not be used after that.
    vcl::Application().Run([&] {
        screen->Close();
        EXPECT_FALSE(destroyed);  // still usable by the rest of the action
    });
    EXPECT_TRUE(destroyed);
}

}  // namespace
