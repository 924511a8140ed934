// Moving through a table, where new rows stand, and locating rows by key fields.
#include <gtest/gtest.h>

#include "Tables.h"
#include "vcl/DateTime.h"
#include "vcl/Exceptions.h"
#include "vcl/data/ClientDataSet.h"

namespace {

// Checks how the current row moves: by walking, by starting and dropping new rows, and by
// searching on key fields. The helper reads a whole column through DisplayTextAt, which leaves the
// current row alone, so it can be used in the middle of an insert. The search tests start on the
// last row and count scroll events, which shows both where a search lands and whether it moved at
// all.
std::vector<std::string> Column(vcl::ClientDataSet& t, const char* name) {
    std::vector<std::string> values;
    for (int i = 0; i < t.RowCount(); ++i) values.push_back(t.DisplayTextAt(i, t.FieldByName(name)));
    return values;
}

TEST(Navigation, WalkingWithEofAndBof) {
    vcl::ClientDataSet clients;
    testdata::DeclareClients(clients);
    clients.LoadFromPacket(testdata::ClientPacket(3));
    EXPECT_TRUE(clients.Bof());
    EXPECT_FALSE(clients.Eof());
    std::vector<std::string> seen;
    // Eof becomes true only when Next finds no further row, so C3 is still visited and the table
    // stays on row 3.
    for (clients.First(); !clients.Eof(); clients.Next()) seen.push_back(clients.FieldByName("CDCLIENTE").AsString());
    EXPECT_EQ(seen, (std::vector<std::string>{"C1", "C2", "C3"}));
    EXPECT_EQ(clients.RecNo(), 3);

    // MoveBy returns the rows really moved: from row 3 only two steps back are possible, hence -2.
    EXPECT_EQ(clients.MoveBy(-5), -2);
    EXPECT_TRUE(clients.Bof());
    EXPECT_EQ(clients.MoveBy(1), 1);
    EXPECT_FALSE(clients.Bof() || clients.Eof());
    // Last sets Eof at once, without a further Next.
    clients.Last();
    EXPECT_TRUE(clients.Eof());

    // Loading again replaces the rows. With none left, both ends are true, RecNo is 0 and fields
    // read as empty.
    clients.LoadFromPacket(testdata::ClientPacket(0));
    EXPECT_TRUE(clients.Eof() && clients.Bof());
    EXPECT_EQ(clients.RecNo(), 0);
    EXPECT_EQ(clients.MoveBy(1), 0);
    EXPECT_EQ(clients.FieldByName("CDCLIENTE").AsString(), "");
}

TEST(Navigation, NewRowsStandWhereTheyWereStarted) {
    vcl::ClientDataSet clients;
    testdata::DeclareClients(clients);
    clients.LoadFromPacket(testdata::ClientPacket(3));
    // Moves to C2, so the insert below opens its row at position 2.
    clients.Next();
    clients.Insert();  // before the current row
    EXPECT_EQ(clients.RecNo(), 2);
    // A row not yet posted counts in RowCount but not in RecordCount.
    EXPECT_EQ(clients.RecordCount(), 3);
    EXPECT_EQ(clients.RowCount(), 4);
    clients.FieldByName("CDCLIENTE").SetAsString("NEW");
    EXPECT_EQ(Column(clients, "CDCLIENTE"), (std::vector<std::string>{"C1", "NEW", "C2", "C3"}));
    clients.Post();
    EXPECT_EQ(clients.RecordCount(), 4);
    EXPECT_EQ(clients.FieldByName("CDCLIENTE").AsString(), "NEW");

    clients.Insert();
    clients.Cancel();  // back on the row that was current
    EXPECT_EQ(clients.FieldByName("CDCLIENTE").AsString(), "NEW");
    // Unlike a cancelled Insert, a cancelled Append does not return to NEW: it ends on C3, the
    // last row.
    clients.Append();
    clients.Cancel();
    EXPECT_EQ(clients.FieldByName("CDCLIENTE").AsString(), "C3");
    EXPECT_EQ(Column(clients, "CDCLIENTE"), (std::vector<std::string>{"C1", "NEW", "C2", "C3"}));
}

class LocateTest : public ::testing::Test {
protected:
    void SetUp() override {
        testdata::DeclareEntries(entries);
        entries.LoadFromPacket(testdata::EntryPacket({
            {"01", "abc", vcl::EncodeDate(2026, 3, 2), 10.0},
            {"01", "ABC", vcl::EncodeDate(2026, 3, 3), 20.0},
            {"02", "abc", vcl::EncodeDate(2026, 3, 3), 30.0},
            {"02", std::monostate{}, vcl::EncodeDate(2026, 3, 4), 40.0},
        }));
        // Starting at the end means that a hit on an earlier row proves the search covers the
        // whole table.
        entries.Last();
        scrolls = 0;
        // Attached after the load and the move above, so only the searches of the test are
        // counted.
        entries.AfterScroll = [this](vcl::ClientDataSet&) { ++scrolls; };
    }
    // The values 10 to 40 differ in each row, so this one number tells which row is current.
    double Value() { return entries.FieldByName("VRPREVENTR").AsFloat(); }
    vcl::ClientDataSet entries{"cdsClienteData"};
    int scrolls = 0;
};

TEST_F(LocateTest, TwoKeyFieldsAndTheCaseOption) {
    // Field names are split by semicolons and pair with the values by position. Row 1 has the same
    // client but company "01", so both keys are needed to reach row 3.
    EXPECT_TRUE(entries.Locate("CDEMPRESA;CDCLIENTE", {"02", "abc"}));
    EXPECT_EQ(Value(), 30);
    EXPECT_TRUE(entries.Locate("CDEMPRESA;CDCLIENTE", {"01", "ABC"}));
    EXPECT_EQ(Value(), 20);
    // Field names ignore case and the blanks around the semicolon by default; values ignore case
    // only with the option.
    EXPECT_TRUE(entries.Locate("cdempresa ; cdcliente", {"01", "aBc"}, {vcl::loCaseInsensitive}));
    EXPECT_EQ(Value(), 10);  // the first row that matches
    EXPECT_FALSE(entries.Locate("CDEMPRESA;CDCLIENTE", {"02", "ABC"}));
    EXPECT_EQ(Value(), 10);  // stays
    // Three hits moved the row; the failed search raised no scroll.
    EXPECT_EQ(scrolls, 3);
}

TEST_F(LocateTest, ValuesAreTakenInTheFieldsType) {
    // Text is converted to the field's type before comparing, here to the date number of
    // 03/03/2026. Company "01" then picks row 2 over row 3.
    EXPECT_TRUE(entries.Locate("CDEMPRESA;DTPREVENTR", {"01", "03/03/2026"}));
    EXPECT_EQ(Value(), 20);
    EXPECT_TRUE(entries.Locate("DTPREVENTR", {vcl::EncodeDate(2026, 3, 2)}));
    EXPECT_EQ(Value(), 10);
    EXPECT_TRUE(entries.Locate("VRPREVENTR", {"30,00"}));
    EXPECT_EQ(entries.RecNo(), 3);
    EXPECT_TRUE(entries.Locate("CDEMPRESA;CDCLIENTE", {"02", ""}));  // no client: null or empty text
    EXPECT_EQ(Value(), 40);
    EXPECT_FALSE(entries.Locate("CDCLIENTE", {std::string(30, 'a')}));  // longer than the field: no match

    // Text that cannot be read as the field's type throws, unlike the overlong text above, which
    // merely finds nothing. Too few values and unknown fields throw as well.
    EXPECT_THROW(entries.Locate("DTPREVENTR", {"31/02/2026"}), vcl::EDatabaseError);
    EXPECT_THROW(entries.Locate("CDEMPRESA;CDCLIENTE", {"01"}), vcl::EDatabaseError);
    EXPECT_THROW(entries.Locate("NOPE", {"01"}), vcl::EDatabaseError);
    // Neither the failed search nor the three refused calls moved the row.
    EXPECT_EQ(Value(), 40);
}

}  // namespace
