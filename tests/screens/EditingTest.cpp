// The guards of the editing and deletion commands in states their disabled buttons keep the user
// from reaching, and the master tables' own after-delete handling after a whole deletion.
#include "tests/screens/ScreenFixture.h"

#include <gmock/gmock.h>

#include "vcl/Application.h"

namespace flx_test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// Calls the screen's command handlers directly, past the buttons that would be disabled, and
// drives its tables into states a user could not easily reach. Each test filters company 01 for
// June 2026, arranges the state, runs a command and then reads the dialogs and the server calls in
// log_. Since the filter itself loads data, tests that count reloads or expect silence clear the
// log in between.
class EditingTest : public ScreenTest {
protected:
    // Runs the action through the application instead of calling it bare; the deletion test
    // expects a refusal raised inside it to turn up in Errors().
    void Run(const std::function<void()>& action) { vcl::Application().Run(action); }
};

TEST_F(EditingTest, ConfirmarOnTheClientViewWithNothingEditingDoesNothing) {
    auto& s = OpenScreen();
    Filter("01", "062026");
    log_.Clear();
    Run([&] { s.sbtConfirmarClick(*s.sbtConfirmar); });
    EXPECT_THAT(headless_.dialogs->Log(), IsEmpty());
    EXPECT_THAT(log_.Entries(), IsEmpty());
    EXPECT_EQ(vcl::dsBrowse, s.cdsClienteCliente.State());
    EXPECT_EQ(vcl::dsBrowse, s.cdsClienteData.State());
    EXPECT_EQ(s.dbgPadrao, Focused());
}

// "Cliente/Data" waits for its dates table; "Data/Cliente" looks only at its dates table.
TEST_F(EditingTest, VerificarReloadsOnlyWhileItsTableIsBrowsing) {
    struct Case {
        const char* what;
        bool byClient;
        std::function<void(Cli_FLX00900::TfrmPrevEntrada&)> arrange;
        bool reloads;
    };
    // The third and fourth rows differ only in which table of the date view is being edited, and
    // only the dates table holds the reload back.
    const Case cases[] = {
        {"dates of the client closed", true, [](auto& s) { s.cdsClienteData.Close(); }, false},
        {"a date of the client being edited", true, [](auto& s) { s.cdsClienteData.Edit(); }, false},
        {"a client of the date being edited", false, [](auto& s) { s.cdsDataCliente.Edit(); }, true},
        {"the date being edited", false, [](auto& s) { s.cdsDataData.Edit(); }, false},
        {"both browsing, by client", true, [](auto&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& s = OpenScreen();
        Filter("01", "062026");
        if (!c.byClient) PickTab(*s.tshFormulario);
        Run([&] { c.arrange(s); });
        log_.Clear();
        Run([&] { s.sbtVerificarClick(*s.sbtVerificar); });
        const char* master = c.byClient ? "GetClienteCliente" : "GetDataData";
        // The log was cleared after the arranging, so both calls for the master table come from
        // the command itself.
        EXPECT_EQ(c.reloads ? 2u : 0u, log_.CallsOf(master).size());
        EXPECT_THAT(Errors(), IsEmpty());
        // A closed table or an open edit must not carry over into the next case.
        CloseScreen();
    }
}

// The focused grid decides which table the command would delete from, so the guard is tried twice:
// on the dates table while it is being edited, and on the clients table while it is closed. The
// edit is cancelled before the focus moves, so that leaving the grid has no change to send.
TEST_F(EditingTest, ExcluirAsksNothingWhileItsTableIsNotBrowsing) {
    auto& s = OpenScreen();
    Filter("01", "062026");
    Focus(*s.dbgClienteData);
    Run([&] { s.cdsClienteData.Edit(); });
    Run([&] { s.sbtExcluirClick(*s.sbtExcluir); });
    Run([&] { s.cdsClienteData.Cancel(); });
    Focus(*s.dbgPadrao);
    Run([&] { s.cdsClienteCliente.Close(); });
    Run([&] { s.sbtExcluirClick(*s.sbtExcluir); });
    EXPECT_THAT(headless_.dialogs->Log(), IsEmpty());
    EXPECT_THAT(log_.CallsOf("DeletaDataCliente"), IsEmpty());
    EXPECT_THAT(log_.CallsOf("SetClienteData"), IsEmpty());
}

TEST_F(EditingTest, AfterAWholeDeletionTheMastersSendTheirOwnChangeSetsAgain) {
    auto& s = OpenScreen();
    Filter("01", "062026");
    // The answer has to be queued before the click, because the question is asked while the click
    // is being handled.
    headless_.dialogs->ScriptConfirm(vcl::mrYes);
    Click(*s.sbtExcluir);
    EXPECT_EQ(1u, log_.CallsOf("DeletaDataCliente").size());
    // The whole deletion goes through its own server method, so no change set for the clients may
    // appear yet. This makes the later SetClienteCliente attributable to the direct Delete.
    EXPECT_THAT(log_.Calls(), Not(Contains("SetClienteCliente")));
    // The server refuses a client row's deletion by change set; it is sent all the same.
    Run([&] { s.cdsClienteCliente.Delete(); });
    EXPECT_THAT(log_.Calls(), Contains("SetClienteCliente"));
    EXPECT_THAT(Errors(), ElementsAre(::testing::HasSubstr("cliente")));

    PickTab(*s.tshFormulario);
    Focus(*s.dbgDataData);
    headless_.dialogs->ScriptConfirm(vcl::mrYes);
    Click(*s.sbtExcluir);
    EXPECT_EQ(1u, log_.CallsOf("DeletaClienteData").size());
    EXPECT_THAT(log_.Calls(), Not(Contains("SetDataData")));
    Run([&] { s.cdsDataData.Delete(); });
    // None had been sent just before, so this single call belongs to the Delete above.
    EXPECT_EQ(1u, log_.CallsOf("SetDataData").size());
    EXPECT_EQ(1u, Errors().size());
}

}  // namespace
}  // namespace flx_test
