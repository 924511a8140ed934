// The Qt dialogs the screens use: the search list with its filter box, reached from the company
// search button; the list search with several choices; the find dialog; a modal form run as a
// modal dialog.
#include <memory>

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "tests/qt/SuiteFixture.h"
#include "vcl/Application.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Form.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/Dialogs.h"
#include "vcl/qt/Backend.h"

namespace qt_test {
namespace {

// Drives each dialog from inside while the call that opened it is still blocked. WhenModal is
// given the dialog's name and a handler before the opening call, because that call returns only
// once the dialog is closed; a handler must therefore end by pressing a button that closes it.
// Handlers note what they see in local variables, and the checks follow after the call has
// returned.
class Dialogs : public SuiteTest {};

// Counts rows by their hidden flag, because rowCount includes hidden rows too: two rows with one
// filtered out give 1 here and still 2 there.
int ShownRows(const QTableWidget& table) {
    int shown = 0;
    for (int r = 0; r < table.rowCount(); ++r) shown += !table.isRowHidden(r);
    return shown;
}

TEST_F(Dialogs, TheSearchListFiltersAsTheUserTypesAndItsChoiceFillsTheFilter) {
    ASSERT_NE(OpenForecast(), nullptr);
    // Both start at -1, a count no table can give, so a handler that never ran fails the checks
    // below.
    int listed = -1, shownAfterFilter = -1;
    WhenModal("flxSearch", [&](QWidget& dialog) {
        auto* table = dialog.findChild<QTableWidget*>("list");
        listed = table->rowCount();
        QTest::keyClicks(dialog.findChild<QLineEdit*>("filter"), "teste");
        shownAfterFilter = ShownRows(*table);
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == "OK") button->click();
    });
    QTest::mouseClick(Find<QToolButton>("btpEmpresa"), Qt::LeftButton);
    // The name is waited for rather than read at once; the code and the focus are checked only
    // after it has arrived.
    ASSERT_TRUE(WaitFor([] { return Find<QLineEdit>("edtNmEmpresa")->text() == "Empresa Teste Ltda"; }));
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(shownAfterFilter, 1);
    EXPECT_EQ(Find<QLineEdit>("medCdEmpresa")->text(), "01");
    EXPECT_TRUE(WaitFor([] { return FocusName() == "medCdEmpresa"; })) << FocusName().toStdString();
}

// The caption must match exactly. If no button has it, nothing is clicked and the dialog stays
// open.
void Press(QWidget& dialog, const QString& text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text) button->click();
}

TEST_F(Dialogs, TheListSearchKeepsTheMarksItWasGivenAndTheFindDialogNamesColumnAndText) {
    const vcl::SearchList clients{"Clientes", {"Inscrição", "Razão Social"},
                                  {{"123.456.789-09", "Ana Cliente"},
                                   {"11.222.333/0001-81", "Beta Comercio Ltda"},
                                   {"987.654.321-00", "Carla Souza"}}};
    vcl::ISearchDialogs& search = vcl::SearchDialogs();

    // Row 2 comes marked; the user filters to Ana, marks her and confirms: the hidden mark stays.
    WhenModal("flxSearchMany", [](QWidget& dialog) {
        QTest::keyClicks(dialog.findChild<QLineEdit*>("filter"), "ana");
        auto* table = dialog.findChild<QTableWidget*>("list");
        // Hidden rows keep their index, so row 0 is Ana because she is first in the list, not
        // because she is the only one shown.
        table->item(0, 0)->setCheckState(Qt::Checked);
        Press(dialog, "OK");
    });
    // The answer holds positions in the list given, not among the filtered rows: 0 is Ana, just
    // marked, and 2 is Carla, marked beforehand and hidden by the filter.
    EXPECT_EQ(search.PickMany(clients, {2}), (std::optional<std::vector<int>>{{0, 2}}));
    WhenModal("flxSearchMany", [](QWidget& dialog) { Press(dialog, "Cancelar"); });
    // Cancelling gives no value at all, which differs from an empty choice and from the marks
    // passed in.
    EXPECT_EQ(search.PickMany(clients, {2}), std::nullopt);

    WhenModal("flxFind", [](QWidget& dialog) {
        dialog.findChild<QComboBox*>("column")->setCurrentIndex(1);
        QTest::keyClicks(dialog.findChild<QLineEdit*>("text"), "Beta");
        Press(dialog, "OK");
    });
    const std::optional<vcl::FindRequest> found = search.Find(clients);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->column, 1);
    EXPECT_EQ(found->text, "Beta");
    WhenModal("flxFind", [](QWidget& dialog) { Press(dialog, "Cancelar"); });
    EXPECT_FALSE(search.Find(clients).has_value());
}

// The find dialog starts in the text to find and remembers the column chosen on this screen; the
// list's filter finds names without their accents and inscriptions by their digits alone.
TEST_F(Dialogs, SearchesFindAsPeopleTypeAndTheFindDialogRemembersItsColumn) {
    ASSERT_NE(OpenForecast(), nullptr);
    const vcl::SearchList clients{"Clientes", {"Inscrição", "Razão Social"},
                                  {{"123.456.789-09", "Ana Cliente"}, {"11.222.333/0001-81", "Gaúcha Tecidos Ltda"}}};
    vcl::ISearchDialogs& search = vcl::SearchDialogs();
    QString focusedFirst;
    WhenModal("flxFind", [&](QWidget& dialog) {
        // Read before anything is typed or chosen, so it shows where the dialog itself put the
        // focus.
        focusedFirst = FocusName();
        dialog.findChild<QComboBox*>("column")->setCurrentIndex(1);
        QTest::keyClicks(dialog.findChild<QLineEdit*>("text"), "gau");
        Press(dialog, "OK");
    });
    ASSERT_TRUE(search.Find(clients).has_value());
    EXPECT_EQ(focusedFirst, "text");
    int columnShown = -1;
    // This time the handler chooses no column, so the index it reads is the one kept from the
    // confirmed search before.
    WhenModal("flxFind", [&](QWidget& dialog) {
        columnShown = dialog.findChild<QComboBox*>("column")->currentIndex();
        Press(dialog, "Cancelar");
    });
    EXPECT_FALSE(search.Find(clients).has_value());
    EXPECT_EQ(columnShown, 1);

    // Each case pairs a typed filter with the rows it should leave. "4567" crosses a dot of
    // 123.456.789-09 and still finds it, as its digits run 12345678909. "5678-0" finds nothing,
    // since 5678 is followed there by 9. An empty filter leaves both rows.
    struct Typed {
        const char* text;
        int shown;
    } cases[] = {{"gau", 1}, {"GAUCHA", 1}, {"11222333", 1}, {"12345678909", 1}, {"4567", 1}, {"5678-0", 0}, {"", 2}};
    for (const Typed& typed : cases) {
        int shown = -1;
        WhenModal("flxSearch", [&](QWidget& dialog) {
            QTest::keyClicks(dialog.findChild<QLineEdit*>("filter"), typed.text);
            shown = ShownRows(*dialog.findChild<QTableWidget*>("list"));
            Press(dialog, "Cancelar");
        });
        // The choice is ignored: the handler cancels, and only the count it took matters.
        search.PickOne(clients);
        EXPECT_EQ(shown, typed.shown) << typed.text;
    }
}

TEST_F(Dialogs, TheQuestionAnswersSimWithSixAndNaoWithSeven) {
    for (const auto& [button, answer] : {std::pair{"Não", vcl::mrNo}, std::pair{"Sim", vcl::mrYes}}) {
        QStringList buttons;
        // pick holds the wanted caption as a QString, so the accented text is compared as
        // characters and not as bytes.
        WhenModal("flxConfirm", [&, pick = QString(button)](QWidget& box) {
            // The captions are gathered in a loop of their own, before a click can close the box.
            for (QPushButton* b : box.findChildren<QPushButton*>()) buttons << b->text();
            for (QPushButton* b : box.findChildren<QPushButton*>())
                if (b->text() == pick) b->click();
        });
        EXPECT_EQ(vcl::Dialogs().Confirm("Confirma a exclusão?"), answer);
        // Sorting makes the check independent of the order in which the buttons are found.
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{"Não", "Sim"}));
    }
    EXPECT_EQ(vcl::mrYes, 6);
}

TEST_F(Dialogs, AModalFormRunsAsAModalDialogUntilItsResultIsSet) {
    auto* form = new vcl::Form(&vcl::Application());
    form->SetName("frmModal");
    form->SetCaption("Janela modal");
    form->SetBounds(100, 100, 300, 150);
    auto* edit = new vcl::Edit(form);
    edit->SetName("edtTexto");
    edit->SetParent(form);
    edit->SetBounds(10, 10, 120, 21);
    auto* ok = new vcl::Button(form);
    ok->SetName("btnOk");
    ok->SetCaption("OK");
    ok->SetParent(form);
    ok->SetBounds(10, 50, 75, 25);
    // Setting the result is what ends the modal run; ShowModal then returns that same value.
    ok->OnClick = [form](vcl::Control&) { form->SetModalResult(vcl::mrOk); };

    bool modal = false;
    QString focusedInside;
    WhenModal("frmModalWindow", [&](QWidget& dialog) {
        modal = static_cast<QDialog&>(dialog).isModal();
        // Taken before the keys are sent, as they go to whichever control has the focus; abc lands
        // in the edit only if it is already there.
        focusedInside = FocusName();
        host::TypeKeys("abc");
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnOk"), Qt::LeftButton);
    });
    int result = vcl::mrNone;
    // Blocks until btnOk is clicked in the handler above, so the checks below see the form after
    // its dialog has ended.
    vcl::qt::UserAction([&] { result = form->ShowModal(); });
    EXPECT_EQ(result, vcl::mrOk);
    EXPECT_TRUE(modal);
    EXPECT_EQ(focusedInside, "edtTexto");
    EXPECT_EQ(edit->Text(), "abc");
    EXPECT_FALSE(form->Visible());
    // The window is gone while the form object lives on, which is why the edit's text can still be
    // read and the test deletes the form itself.
    EXPECT_EQ(vcl::qt::WindowOf(*form), nullptr);
    delete form;
}

}  // namespace
}  // namespace qt_test
