// The change log: what each posted change leaves in the delta, and undoing or accepting it.
#include <gtest/gtest.h>

#include <functional>

#include "Tables.h"
#include "vcl/Exceptions.h"
#include "vcl/data/ClientDataSet.h"
#include "wire/ChangeSet.h"

#include <nlohmann/json.hpp>

namespace {

using vcl::ChangeOp;
using vcl::Row;

// Fixture for the change log: a table loaded with clients C1, C2 and C3, worth 10, 20 and 30, with
// the cursor on C1. The helpers work through the cursor as a screen would, and the tests then
// compare the delta with the rows expected before and after each change.
class ChangeLogTest : public ::testing::Test {
public:  // the case tables below reach into the fixture
    void SetUp() override {
        testdata::DeclareEntries(entries);
        entries.LoadFromPacket(testdata::EntryPacket({{"01", "C1", 46388.0, 10.0}, {"01", "C2", 46389.0, 20.0},
                                                      {"01", "C3", 46390.0, 30.0}}));
    }
    // Changes the value of the row under the cursor and posts it, so what it affects depends on
    // the moves made before.
    void SetValue(double value) {
        entries.Edit();
        entries.FieldByName("VRPREVENTR").SetAsFloat(value);
        entries.Post();
    }
    // Leaves the cursor on the new row, which the cases that follow it with SetValue or Delete
    // rely on.
    void AppendRow(const char* client, double value) {
        entries.Append();
        entries.FieldByName("CDEMPRESA").SetAsString("01");
        entries.FieldByName("CDCLIENTE").SetAsString(client);
        entries.FieldByName("DTPREVENTR").SetAsFloat(46400);
        entries.FieldByName("VRPREVENTR").SetAsFloat(value);
        entries.Post();
    }
    // Reads the rows by index rather than by moving the cursor, so calling it disturbs neither the
    // position nor an edit in progress.
    std::vector<std::string> Clients() {
        std::vector<std::string> clients;
        for (int i = 0; i < entries.RowCount(); ++i) clients.push_back(entries.DisplayTextAt(i, entries.FieldByName("CDCLIENTE")));
        return clients;
    }
    std::vector<vcl::RowChange> Changes() { return entries.Delta().changes; }
    vcl::ClientDataSet entries{"cdsClienteData"};
};

TEST_F(ChangeLogTest, EachPostedChangeIsLogged) {
    SetValue(11);
    entries.Next();
    entries.Delete();
    AppendRow("C4", 40);
    EXPECT_EQ(entries.ChangeCount(), 3);
    // A change holds the operation, the row before and the row after. A delete has no row after
    // and an insert has no row before. Here they come in the order they were made.
    const std::vector<vcl::RowChange> expected = {
        {ChangeOp::Update, {"01", "C1", 46388.0, 10.0}, {"01", "C1", 46388.0, 11.0}},
        {ChangeOp::Delete, {"01", "C2", 46389.0, 20.0}, {}},
        {ChangeOp::Insert, {}, {"01", "C4", 46400.0, 40.0}},
    };
    EXPECT_EQ(Changes(), expected);
    EXPECT_EQ(entries.Delta().fields, entries.FieldDefs());
}

TEST_F(ChangeLogTest, ChangesToTheSameRowReduceToOne) {
    struct Case {
        const char* name;
        // The actions get the fixture as an argument because the table is built before any of them
        // runs and each one needs its helpers.
        std::function<void(ChangeLogTest&)> act;
        std::vector<vcl::RowChange> expected;
    };
    const Case cases[] = {
        {"insert then update is one insert with the new values",
         [](auto& t) {
             // The later update is folded into the insert: the log holds one insert with 41, with
             // no trace of the 40.
             t.AppendRow("C4", 40);
             t.SetValue(41);
         },
         {{ChangeOp::Insert, {}, {"01", "C4", 46400.0, 41.0}}}},
        {"insert then delete is nothing",
         [](auto& t) {
             t.AppendRow("C4", 40);
             t.SetValue(41);
             // The loaded data never had this row, so once it is gone there is nothing to report.
             t.entries.Delete();
         },
         {}},
        {"several updates keep the first original",
         [](auto& t) {
             t.SetValue(11);
             // The value goes from 10 to 11 to 12, and the log keeps one update from 10 to 12. The
             // old row stays the one that was loaded, not the one from the previous post.
             t.SetValue(12);
         },
         {{ChangeOp::Update, {"01", "C1", 46388.0, 10.0}, {"01", "C1", 46388.0, 12.0}}}},
        {"update then delete deletes the original",
         [](auto& t) {
             t.SetValue(11);
             // The row before the delete carries the loaded 10, not the posted 11.
             t.entries.Delete();
         },
         {{ChangeOp::Delete, {"01", "C1", 46388.0, 10.0}, {}}}},
        {"an edit that changes nothing is not logged", [](auto& t) { t.SetValue(10); }, {}},
        {"a cancelled edit is not logged",
         [](auto& t) {
             t.entries.Edit();
             t.entries.FieldByName("VRPREVENTR").SetAsFloat(99);
             t.entries.Cancel();
         },
         {}},
        {"delete in edit state deletes the row as posted",
         [](auto& t) {
             t.entries.Edit();
             t.entries.FieldByName("VRPREVENTR").SetAsFloat(99);
             // The 99 was not posted, so it is dropped together with the edit and the delete
             // reports 10.
             t.entries.Delete();
         },
         {{ChangeOp::Delete, {"01", "C1", 46388.0, 10.0}, {}}}},
        {"a row being edited shows its posted values",
         [](auto& t) {
             t.SetValue(11);
             t.entries.Edit();
             // The edit is left open on purpose: the delta must report the posted 11 and not the
             // 99 still being typed.
             t.entries.FieldByName("VRPREVENTR").SetAsFloat(99);
         },
         {{ChangeOp::Update, {"01", "C1", 46388.0, 10.0}, {"01", "C1", 46388.0, 11.0}}}},
    };
    for (const Case& c : cases) {
        // Puts back the loaded rows so that no case builds on the one before it, and First then
        // returns the cursor to C1, where the cases expect it.
        entries.CancelUpdates();
        entries.First();
        c.act(*this);
        EXPECT_EQ(Changes(), c.expected) << c.name;
        EXPECT_EQ(entries.ChangeCount(), static_cast<int>(c.expected.size())) << c.name;
    }
}

TEST_F(ChangeLogTest, CancelUpdatesRestoresTheLoadedRows) {
    entries.Next();
    SetValue(21);       // C2 changed
    entries.Delete();   // ... and deleted
    entries.First();
    entries.Delete();   // C1 deleted
    AppendRow("C4", 40);
    entries.First();
    // C1 and C2 are deleted by now, so First lands on C3. Insert places its row before the cursor,
    // while Append places it at the end.
    entries.Insert();   // a new row before C3
    entries.FieldByName("CDCLIENTE").SetAsString("C5");
    entries.Post();
    entries.Last();
    SetValue(41);
    EXPECT_EQ(Clients(), (std::vector<std::string>{"C5", "C3", "C4"}));

    entries.CancelUpdates();
    EXPECT_EQ(Clients(), (std::vector<std::string>{"C1", "C2", "C3"}));
    EXPECT_EQ(entries.ChangeCount(), 0);
    entries.Locate("CDCLIENTE", {"C2"});
    // C2 was changed to 21 and then deleted. Undoing has to reverse both steps, so the value is
    // the loaded 20.
    EXPECT_EQ(entries.FieldByName("VRPREVENTR").AsFloat(), 20);
}

TEST_F(ChangeLogTest, CancelUpdatesCancelsAPendingEditAndKeepsTheCursorOnItsRow) {
    entries.Last();
    SetValue(31);
    entries.Edit();
    entries.FieldByName("VRPREVENTR").SetAsFloat(99);
    // Two layers are undone at once: the pending 99 and the posted 31. The row goes back to 30 and
    // the table to browse state.
    entries.CancelUpdates();
    EXPECT_EQ(entries.State(), vcl::dsBrowse);
    EXPECT_EQ(entries.RecNo(), 3);
    EXPECT_EQ(entries.FieldByName("VRPREVENTR").AsFloat(), 30);
}

TEST_F(ChangeLogTest, CancelUpdatesAfterADeletionPutsTheCursorBackOnTheDeletedRow) {
    entries.Next();
    entries.Delete();
    // After the delete the cursor rests on the following row, C3, which has moved up to position
    // 2.
    EXPECT_EQ(entries.FieldByName("CDCLIENTE").AsString(), "C3");
    entries.CancelUpdates();
    // Position 2 is C2 again once the row is back; had the cursor stayed with C3, it would read 3.
    EXPECT_EQ(entries.RecNo(), 2);
    EXPECT_EQ(entries.FieldByName("CDCLIENTE").AsString(), "C2");
}

TEST_F(ChangeLogTest, MergeChangeLogAcceptsTheChangesAsBaseData) {
    entries.Delete();
    AppendRow("C4", 40);
    entries.MergeChangeLog();
    EXPECT_EQ(entries.ChangeCount(), 0);
    EXPECT_TRUE(Changes().empty());
    EXPECT_EQ(Clients(), (std::vector<std::string>{"C2", "C3", "C4"}));

    // Later changes count from the merged data, and undoing them comes back to it.
    entries.First();
    entries.Delete();
    entries.Last();
    SetValue(41);
    // C4 was an insert before the merge but now counts as base data, so changing it is an update
    // from 40 to 41. The deletion of C1 was accepted earlier and is not listed again.
    EXPECT_EQ(Changes(), (std::vector<vcl::RowChange>{{ChangeOp::Delete, {"01", "C2", 46389.0, 20.0}, {}},
                                                  {ChangeOp::Update, {"01", "C4", 46400.0, 40.0}, {"01", "C4", 46400.0, 41.0}}}));
    // Goes back to the merged rows and not to the loaded ones, so C1 stays deleted and C4 stays.
    entries.CancelUpdates();
    EXPECT_EQ(Clients(), (std::vector<std::string>{"C2", "C3", "C4"}));
}

TEST_F(ChangeLogTest, ReloadingOrClosingDropsTheLog) {
    SetValue(11);
    entries.LoadFromPacket(testdata::EntryPacket({{"01", "C9", 46388.0, 1.0}}));
    EXPECT_EQ(entries.ChangeCount(), 0);
    // Puts a new change in the log, so that Close has something to drop.
    SetValue(2);
    entries.Close();
    EXPECT_EQ(entries.ChangeCount(), 0);
}

TEST(ChangeLogFields, DeltaUsesTheTablesOwnFieldsWhateverThePacketOrder) {
    vcl::ClientDataSet entries;
    testdata::DeclareEntries(entries);
    // The columns come in another order than the table declares them, with one the table does not
    // know. Values must be matched by field name, and the unknown column is left out.
    vcl::DataPacket packet{{{"VRPREVENTR", vcl::FieldType::Float, 0},
                            {"EXTRA", vcl::FieldType::String, 5},
                            {"DTPREVENTR", vcl::FieldType::DateTime, 0},
                            {"CDCLIENTE", vcl::FieldType::String, 21},
                            {"CDEMPRESA", vcl::FieldType::String, 2}},
                           {{10.0, "x", 46388.0, "C1", "01"}}};
    entries.LoadFromPacket(packet);
    EXPECT_EQ(entries.FindField("EXTRA"), nullptr);
    entries.Edit();
    entries.FieldByName("VRPREVENTR").SetAsFloat(11);
    entries.Post();
    const vcl::ChangeSet delta = entries.Delta();
    EXPECT_EQ(delta.fields, entries.FieldDefs());
    // The row comes out in the declared order, although the packet carried the value first and the
    // company last.
    EXPECT_EQ(delta.changes.at(0).old_row, (Row{"01", "C1", 46388.0, 10.0}));
    // And the change set crosses the wire unchanged.
    EXPECT_EQ(wire::read_change_set(wire::write_change_set(delta)), delta);
}

TEST(ChangeLogFields, PacketsThatDoNotFitTheTableAreRefusedAndChangeNothing) {
    vcl::ClientDataSet entries{"cdsClienteData"};
    testdata::DeclareEntries(entries);
    entries.LoadFromPacket(testdata::EntryPacket({{"01", "C1", 46388.0, 10.0}}));
    vcl::DataPacket missing = testdata::EntryPacket({});
    // Four ways not to fit: a declared field is missing, the fourth field has another type, a text
    // stands where the date belongs, and a row has three values for four fields.
    missing.fields.pop_back();
    vcl::DataPacket wrongType = testdata::EntryPacket({});
    wrongType.fields[3].type = vcl::FieldType::String;
    vcl::DataPacket wrongValue = testdata::EntryPacket({{"01", "C1", "hoje", 10.0}});
    vcl::DataPacket shortRow = testdata::EntryPacket({{"01", "C1", 46388.0}});
    for (const vcl::DataPacket& bad : {missing, wrongType, wrongValue, shortRow})
        EXPECT_THROW(entries.LoadFromPacket(bad), vcl::EDatabaseError);
    // A refused load must leave the rows already there, so a packet has to be found good before
    // the old data is given up.
    EXPECT_EQ(entries.RecordCount(), 1);
    EXPECT_EQ(entries.FieldByName("CDCLIENTE").AsString(), "C1");

    vcl::ClientDataSet undeclared;  // takes its fields from the first packet
    undeclared.LoadFromPacket(testdata::EntryPacket({{"01", "C1", 46388.0, 10.0}}));
    EXPECT_EQ(undeclared.FieldDefs(), testdata::EntryPacket({}).fields);
}

}  // namespace
