// The headless dialogs, search lists, busy animation and screen, and the guards that release
// what they took on every way out.
#include <gtest/gtest.h>

#include "vcl/Application.h"
#include "vcl/Exceptions.h"
#include "vcl/Headless.h"

namespace {

class HeadlessTest : public ::testing::Test {
protected:
    vcl::HeadlessSet headless = vcl::InstallHeadless();
};

TEST_F(HeadlessTest, ConfirmationsTakeTheScriptedAnswersInOrderAndEverythingIsLogged) {
    // Only questions use up answers; the message and the error in between take none.
    headless.dialogs->ScriptConfirm(vcl::mrYes);
    headless.dialogs->ScriptConfirm(vcl::mrNo);
    vcl::Dialogs().ShowMessage("Registro salvo.");
    EXPECT_EQ(vcl::Dialogs().Confirm("Cancela?"), vcl::mrYes);
    vcl::Dialogs().ShowError("Falhou.");
    EXPECT_EQ(vcl::Dialogs().Confirm("Exclui?"), vcl::mrNo);
    const auto& log = headless.dialogs->Log();
    // Stops here on a wrong size, since the entries are indexed below.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].kind, vcl::DialogKind::Message);
    EXPECT_EQ(log[1].text, "Cancela?");
    EXPECT_EQ(log[1].answer, vcl::mrYes);
    EXPECT_EQ(log[2].kind, vcl::DialogKind::Error);
    EXPECT_EQ(log[3].answer, vcl::mrNo);
    EXPECT_EQ(headless.dialogs->Questions(), (std::vector<std::string>{"Cancela?", "Exclui?"}));
}

TEST_F(HeadlessTest, AQuestionWithoutAnswerIsLoggedAndFailsTheTest) {
    // The question is logged before the throw, so the log still tells what was asked.
    EXPECT_THROW(vcl::Dialogs().Confirm("Exclui o cliente?"), vcl::EUnscripted);
    EXPECT_EQ(headless.dialogs->Questions(), (std::vector<std::string>{"Exclui o cliente?"}));
}

TEST_F(HeadlessTest, SearchListsAreRecordedAndAnsweredByTheScript) {
    const vcl::SearchList companies{"Empresa", {"Código", "Nome"}, {{"01", "Matriz"}, {"02", "Filial"}}};
    // Picks the row whose column 0 holds "02", which is index 1.
    headless.search->ScriptPickWhere(0, "02");
    headless.search->ScriptCancel();
    headless.search->ScriptPickMany({0, 1});
    headless.search->ScriptFind(1, "Fil");
    EXPECT_EQ(vcl::SearchDialogs().PickOne(companies), 1);
    EXPECT_EQ(vcl::SearchDialogs().PickOne(companies), std::nullopt);
    // The script's rows come back, not the passed marks; those are recorded with the shown list,
    // checked at the end.
    EXPECT_EQ(vcl::SearchDialogs().PickMany(companies, {1}), (std::vector<int>{0, 1}));
    const auto find = vcl::SearchDialogs().Find(companies);
    // Must hold before the result is dereferenced.
    ASSERT_TRUE(find);
    EXPECT_EQ(find->column, 1);
    EXPECT_EQ(find->text, "Fil");
    ASSERT_EQ(headless.search->ShownLists().size(), 4u);
    EXPECT_EQ(headless.search->ShownLists()[2].marked, std::vector<int>{1});
}

TEST_F(HeadlessTest, ASearchScriptThatDoesNotFitFailsTheTest) {
    const vcl::SearchList clients{"Cliente", {"Inscrição"}, {{"123"}}};
    // Three misfits follow: no answer at all, an answer meant for Find, and a value that is in no
    // row.
    EXPECT_THROW(vcl::SearchDialogs().PickOne(clients), vcl::EUnscripted);
    headless.search->ScriptFind(0, "x");
    EXPECT_THROW(vcl::SearchDialogs().PickOne(clients), vcl::EUnscripted);
    headless.search->ScriptPickWhere(0, "999");
    EXPECT_THROW(vcl::SearchDialogs().PickOne(clients), vcl::EUnscripted);
}

TEST_F(HeadlessTest, GuardsReleaseOnEveryWayOut) {
    // Run catches the exception and reports it as an error, so the test goes on after it.
    vcl::Application().Run([] {
        // Both guards live on the stack, and unwinding releases them in reverse order before the
        // error is reported.
        vcl::CursorGuard wait(vcl::Cursor::Wait);
        vcl::PaintLock lock;
        EXPECT_EQ(vcl::Screen().GetCursor(), vcl::Cursor::Wait);
        throw vcl::Exception("server down");
    });
    EXPECT_TRUE(headless.screen->Balanced());
    EXPECT_EQ(headless.screen->LockDepth(), 0);
    EXPECT_EQ(vcl::Screen().GetCursor(), vcl::Cursor::Default);
    EXPECT_EQ(headless.dialogs->Errors(), std::vector<std::string>{"server down"});
}

TEST_F(HeadlessTest, TheBusyAnimationRecordsItsKindsAndAnUnmatchedReleaseIsNotBalanced) {
    vcl::BusyIndicator().Show(6);
    vcl::BusyIndicator().Hide();
    EXPECT_TRUE(headless.busy->Balanced());
    EXPECT_EQ(headless.busy->ShownKinds(), std::vector<int>{6});
    // A release with nothing taken counts as unbalanced too, just like a missing one.
    vcl::BusyIndicator().Hide();
    vcl::Screen().UnlockPainting();
    EXPECT_FALSE(headless.busy->Balanced());
    EXPECT_FALSE(headless.screen->Balanced());
    vcl::BusyIndicator().Show(1);
    // Clear forgets the surplus Hide as well as the Show that is still open.
    headless.busy->Clear();
    EXPECT_TRUE(headless.busy->Balanced());
}

}  // namespace
