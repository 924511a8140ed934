// Data sources and links: what the screen and the controls are told, and when they are not.
#include "vcl/data/DataSource.h"

#include <gtest/gtest.h>

#include <memory>

#include "Tables.h"
#include "vcl/data/ClientDataSet.h"

namespace {

using States = std::vector<vcl::DataSetState>;

// A control that records what its link is told, and can hold typed text not yet written.
class RecordingLink : public vcl::DataLink {
public:
    std::vector<std::string> calls;
    std::string pendingText;  // text typed into the control, written on UpdateData
    // Null means the control holds nothing to write.
    vcl::Field* pendingField = nullptr;

    void ActiveChanged() override { calls.push_back("active"); }
    void DataSetChanged() override { calls.push_back("dataset"); }
    // A null field is logged as a bare "record:", so a notice that names no field can be told from
    // one that does.
    void RecordChanged(vcl::Field* field) override { calls.push_back("record:" + (field ? field->FieldName() : "")); }
    void EditingChanged() override { calls.push_back("editing"); }
    void DataSetScrolled(int distance) override { calls.push_back("scrolled:" + std::to_string(distance)); }
    void UpdateData() override {
        calls.push_back("update");
        if (pendingField) {
            // The field is cleared before the text is written, so the same text is written only
            // once, even if the write leads back into UpdateData.
            vcl::Field* field = std::exchange(pendingField, nullptr);
            field->SetText(pendingText);
        }
    }
    // Hands over the calls and empties the list, so each check sees only what was told since the
    // last one.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

// Fixture for data sources: one table feeds one source, which feeds a recording link. State
// changes are collected from the source and the other notices from the link, so a test can act on
// the table alone and compare what reached each of them.
class DataSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        testdata::DeclareClients(clients);
        source.OnStateChange = [this](vcl::DataSource& s) { states.push_back(s.State()); };
        link.SetDataSource(&source);
        // Forgets whatever the link was told while being attached.
        link.Take();
    }
    vcl::Field& Name() { return clients.FieldByName("NMRAZSOCCLIE"); }
    vcl::ClientDataSet clients{"cdsClienteCliente"};
    vcl::DataSource source{&clients};
    RecordingLink link;
    States states;
};

TEST_F(DataSourceTest, StateChangeOnEveryChangeOfStateButNotOnMoves) {
    clients.LoadFromPacket(testdata::ClientPacket(3));
    clients.Next();
    clients.Locate("CDCLIENTE", {"C3"});
    clients.Edit();
    Name().SetAsString("x");
    clients.Post();
    clients.Insert();
    clients.Cancel();
    clients.Edit();
    clients.Next();  // untouched edit: cancelled
    clients.LoadFromPacket(testdata::ClientPacket(2));  // a reload closes and reopens
    clients.Close();
    // In order: the load; edit and post; insert and cancel; the edit dropped by Next; the reload
    // as inactive then browse; the close. The first Next and the Locate add nothing, nor does
    // setting a field.
    EXPECT_EQ(states, (States{vcl::dsBrowse, vcl::dsEdit, vcl::dsBrowse, vcl::dsInsert, vcl::dsBrowse, vcl::dsEdit,
                              vcl::dsBrowse, vcl::dsInactive, vcl::dsBrowse, vcl::dsInactive}));
}

TEST_F(DataSourceTest, LinksFollowTheTable) {
    clients.LoadFromPacket(testdata::ClientPacket(3));
    EXPECT_EQ(link.Take(), (std::vector<std::string>{"active", "dataset"}));
    EXPECT_TRUE(link.Active());
    clients.MoveBy(2);
    EXPECT_EQ(link.Take(), (std::vector<std::string>{"scrolled:2"}));
    clients.Edit();
    EXPECT_TRUE(link.Editing());
    Name().SetAsString("x");
    clients.Post();
    // Post asks the controls for their text first, while the table can still take it. Only then
    // does the state go back to browse and the link hear of the new data.
    EXPECT_EQ(link.Take(), (std::vector<std::string>{"editing", "record:NMRAZSOCCLIE", "update", "editing", "dataset"}));
    clients.Close();
    EXPECT_EQ(link.Take(), (std::vector<std::string>{"active"}));
    EXPECT_FALSE(link.Active());
}

TEST_F(DataSourceTest, PostSavesWhatAControlStillHolds) {
    clients.LoadFromPacket(testdata::ClientPacket(2));
    clients.Edit();
    // The table itself knows nothing of this text. It gets into the row only if Post calls
    // UpdateData on the link before saving.
    link.pendingField = &Name();
    link.pendingText = "typed in a cell";
    clients.Post();
    EXPECT_EQ(Name().AsString(), "typed in a cell");
    EXPECT_EQ(clients.ChangeCount(), 1);

    // Leaving a row that only the control has changed posts it too, rather than cancelling it.
    clients.Edit();
    link.pendingField = &Name();
    link.pendingText = "typed again";
    clients.Next();
    // Going away and back reads the row as stored, so the text was really posted by Next.
    clients.Prior();
    EXPECT_EQ(Name().AsString(), "typed again");
}

TEST_F(DataSourceTest, SuspendedControlsAreToldNothingAndCaughtUpOnResume) {
    clients.LoadFromPacket(testdata::ClientPacket(3));
    states.clear();
    link.Take();

    clients.DisableControls();
    // Suspensions are counted: two are made here, so the first resume below still leaves the
    // controls suspended.
    clients.DisableControls();
    clients.Edit();
    Name().SetAsString("x");
    clients.Post();
    clients.LoadFromPacket(testdata::ClientPacket(2));
    clients.Next();
    clients.EnableControls();
    EXPECT_TRUE(clients.ControlsDisabled());
    EXPECT_TRUE(states.empty());
    EXPECT_TRUE(link.Take().empty());
    clients.EnableControls();
    EXPECT_FALSE(clients.ControlsDisabled());
    EXPECT_TRUE(states.empty());  // browse before, browse after: no state change
    // The edit, the post, the reload and the move are summed up in a single refresh.
    EXPECT_EQ(link.Take(), (std::vector<std::string>{"dataset"}));

    clients.DisableControls();
    clients.Edit();
    clients.EnableControls();
    // This time the state differs at the resume, edit instead of browse, so it is reported once,
    // and the link hears of it before the refresh.
    EXPECT_EQ(states, (States{vcl::dsEdit}));
    EXPECT_EQ(link.Take(), (std::vector<std::string>{"editing", "dataset"}));
    clients.EnableControls();  // one resume too many does nothing
    EXPECT_FALSE(clients.ControlsDisabled());
    EXPECT_EQ(states.size(), 1u);
}

TEST_F(DataSourceTest, SeveralSourcesShowOneTableAndADisabledOneIsSilent) {
    vcl::DataSource second{&clients};
    States secondStates;
    second.OnStateChange = [&](vcl::DataSource& s) { secondStates.push_back(s.State()); };
    int dataChanges = 0;
    second.OnDataChange = [&](vcl::DataSource&) { ++dataChanges; };
    clients.LoadFromPacket(testdata::ClientPacket(2));
    clients.Next();
    EXPECT_EQ(states, (States{vcl::dsBrowse}));
    EXPECT_EQ(secondStates, (States{vcl::dsBrowse}));
    EXPECT_EQ(dataChanges, 2);  // the load and the move

    second.SetEnabled(false);
    // A disabled source reports itself inactive whatever the state of its table. Turning it off is
    // thus a state change of its own, while the edit that follows goes unreported.
    EXPECT_EQ(second.State(), vcl::dsInactive);
    clients.Edit();
    EXPECT_EQ(secondStates, (States{vcl::dsBrowse, vcl::dsInactive}));
    second.SetEnabled(true);
    // Enabling reports the state the table has now. The source goes straight from inactive to
    // edit, although the table was in browse when it was disabled.
    EXPECT_EQ(secondStates, (States{vcl::dsBrowse, vcl::dsInactive, vcl::dsEdit}));
    EXPECT_EQ(states, (States{vcl::dsBrowse, vcl::dsEdit}));
}

TEST(DataSourceLifetime, EitherSideMayGoFirst) {
    // Held by pointer so that the second half can destroy the source while the table and the link
    // are still alive.
    auto source = std::make_unique<vcl::DataSource>();
    RecordingLink link;
    {
        // First order: the table dies at the end of this block. The source and the link must then
        // both read null instead of keeping a pointer to it.
        vcl::ClientDataSet table;
        testdata::DeclareClients(table);
        table.Open();
        source->SetDataSet(&table);
        link.SetDataSource(source.get());
        EXPECT_TRUE(link.Active());
    }
    EXPECT_EQ(source->DataSet(), nullptr);
    EXPECT_EQ(link.DataSet(), nullptr);
    EXPECT_FALSE(link.Active());

    vcl::ClientDataSet table;
    testdata::DeclareClients(table);
    source->SetDataSet(&table);
    // Second order: the source goes while the table is still attached to it. The link must forget
    // it, and opening the table afterwards must not reach it.
    source.reset();
    EXPECT_EQ(link.GetDataSource(), nullptr);
    table.Open();  // no one left to tell
}

}  // namespace
