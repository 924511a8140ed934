// The data label and the navigator bar following a table through its data source.
#include <gtest/gtest.h>

#include "vcl/Application.h"
#include "vcl/Exceptions.h"
#include "vcl/Headless.h"
#include "vcl/controls/DBControls.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Form.h"
#include "vcl/data/ClientDataSet.h"
#include "vcl/data/DataSource.h"

namespace {

// Shows a data label, a navigator bar and a plain edit on one form, fed by a two-row in-memory
// table through a data source. Each test first connects its control to that source, then moves,
// edits or closes the table, or clicks a navigator button, and checks what the other side shows.
// Dialogs go to the headless set, so errors and delete questions can be read back or answered by
// script. The table is declared before the source that points to it, and both before the form, so
// they outlive the controls' form.
class DBControlsTest : public ::testing::Test {
protected:
    DBControlsTest() {
        headless = vcl::InstallHeadless();
        table.AddField("NMRAZSOCCLIE", vcl::FieldType::String, 50);
        vcl::DataPacket packet;
        // The packet describes its own column, matching the field added to the table above.
        packet.fields = {{"NMRAZSOCCLIE", vcl::FieldType::String, 50}};
        packet.rows = {{std::string("Alfa")}, {std::string("Beta")}};
        table.LoadFromPacket(packet);
        label = new vcl::DBText(&form);
        label->SetParent(&form);
        navigator = new vcl::DBNavigator(&form);
        navigator->SetParent(&form);
        edit = new vcl::Edit(&form);
        edit->SetParent(&form);
        // Showing the form puts the focus on the edit, which the navigator test relies on.
        form.Show();
    }

    void Click(vcl::NavigateBtn button) { navigator->UserClick(button); }

    vcl::HeadlessSet headless;
    vcl::ClientDataSet table{"cdsClienteCliente"};
    vcl::DataSource source{&table};
    vcl::Form form;
    vcl::DBText* label;
    vcl::DBNavigator* navigator;
    vcl::Edit* edit;
};

TEST_F(DBControlsTest, TheDataLabelShowsTheFieldOfTheCurrentRow) {
    label->SetDataSource(&source);
    // A source alone gives no text; the label needs a field name too.
    EXPECT_EQ(label->Caption(), "");
    label->SetDataField("NMRAZSOCCLIE");
    EXPECT_EQ(label->Caption(), "Alfa");
    table.Next();
    EXPECT_EQ(label->Caption(), "Beta");
    table.Close();
    EXPECT_EQ(label->Caption(), "");
}

TEST_F(DBControlsTest, NavigatorButtonsFollowTheTableAndLeaveTheFocus) {
    navigator->SetDataSource(&source);
    EXPECT_FALSE(navigator->ButtonEnabled(vcl::nbPrior));
    EXPECT_TRUE(navigator->ButtonEnabled(vcl::nbNext));
    EXPECT_FALSE(navigator->ButtonEnabled(vcl::nbPost));
    // Record numbers start at 1, so the last of two rows is 2 and Next has nowhere to go.
    Click(vcl::nbLast);
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_FALSE(navigator->ButtonEnabled(vcl::nbNext));
    Click(vcl::nbNext);  // disabled: nothing
    Click(vcl::nbEdit);
    EXPECT_EQ(table.State(), vcl::dsEdit);
    EXPECT_TRUE(navigator->ButtonEnabled(vcl::nbCancel));
    EXPECT_FALSE(navigator->ButtonEnabled(vcl::nbEdit));
    Click(vcl::nbCancel);
    EXPECT_EQ(table.State(), vcl::dsBrowse);
    EXPECT_EQ(form.ActiveControl(), edit);
    // Row 2 still has a row before it, so First is off because of the bar itself.
    navigator->SetEnabled(false);
    EXPECT_FALSE(navigator->ButtonEnabled(vcl::nbFirst));
}

TEST_F(DBControlsTest, AButtonWhoseOperationFailsIsReportedOnceAndChangesNothing) {
    navigator->SetDataSource(&source);
    table.BeforeEdit = [](vcl::ClientDataSet&) { throw vcl::Exception("Registro bloqueado."); };
    // The handler's exception does not leave the click; it ends as one logged error.
    Click(vcl::nbEdit);
    EXPECT_EQ(headless.dialogs->Errors(), std::vector<std::string>{"Registro bloqueado."});
    EXPECT_EQ(table.State(), vcl::dsBrowse);
}

TEST_F(DBControlsTest, DeleteAsksFirst) {
    navigator->SetDataSource(&source);
    // Answers are taken in order: No keeps both rows, Yes leaves one.
    headless.dialogs->ScriptConfirm(vcl::mrNo);
    headless.dialogs->ScriptConfirm(vcl::mrYes);
    Click(vcl::nbDelete);
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(headless.dialogs->Questions(), std::vector<std::string>{"Excluir registro?"});
    Click(vcl::nbDelete);
    EXPECT_EQ(table.RecordCount(), 1);
    navigator->SetHints({});
    EXPECT_EQ(navigator->ButtonHint(vcl::nbDelete), "");
}

}  // namespace
