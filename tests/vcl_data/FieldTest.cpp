// Fields: typed reading and writing, display and edit texts, handlers, sizes and write rules.
#include "vcl/data/Field.h"

#include <gtest/gtest.h>

#include <limits>

#include "Tables.h"
#include "vcl/DateTime.h"
#include "vcl/Exceptions.h"

namespace {

using vcl::FieldType;

// Exercises single fields through a small table of entries reloaded for each fixture test. A read
// goes from the current row through the type's conversion and, for display, through the display
// format or a get-text handler. A write needs the table in edit or insert state and is checked for
// type and size before it lands. That is why most tests call Edit first. The last test builds its
// own table, because fields can be added only while the table is closed.
class FieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        testdata::DeclareEntries(entries);
        // Loading opens the table on the first row. 46390.75 carries a time, 18:00, so the second
        // row shows date and time while the first shows the date alone.
        entries.LoadFromPacket(testdata::EntryPacket({{"01", "C1", 46388.0, 1234.56}, {"01", "C2", 46390.75, -1234.56}}));
    }
    vcl::Field& Value() { return entries.FieldByName("VRPREVENTR"); }
    vcl::Field& Date() { return entries.FieldByName("DTPREVENTR"); }
    vcl::ClientDataSet entries{"cdsClienteData"};
};

TEST_F(FieldTest, DisplayAndEditTexts) {
    // The display text follows the "#,##0.00" set in DeclareEntries; the edit text and AsString
    // leave out the thousands dots.
    EXPECT_EQ(Value().DisplayText(), "1.234,56");
    EXPECT_EQ(Value().Text(), "1234,56");
    EXPECT_EQ(Value().AsString(), "1234,56");
    EXPECT_EQ(Date().DisplayText(), vcl::DateToStr(46388));
    // DisplayTextAt counts rows from 0 while RecNo counts from 1, so this is the second row.
    EXPECT_EQ(entries.DisplayTextAt(1, Value()), "-1.234,56");
    EXPECT_EQ(entries.DisplayTextAt(1, Date()), vcl::DateToStr(46390) + " 18:00:00");
    EXPECT_EQ(entries.RecNo(), 1);  // reading another row does not move

    // A new row starts with null fields, which read as empty text or 0 instead of throwing.
    entries.Append();
    EXPECT_TRUE(Value().IsNull());
    EXPECT_EQ(Value().DisplayText(), "");
    EXPECT_EQ(Value().AsFloat(), 0);
    EXPECT_EQ(Date().AsString(), "");
}

TEST_F(FieldTest, TypedWritesConvertAndRefuseWhatDoesNotFit) {
    entries.Edit();
    // Typed text may carry thousands dots, although Text() does not write them.
    Value().SetAsString("1.500,25");
    EXPECT_EQ(Value().AsFloat(), 1500.25);
    Value().SetText("-7");
    EXPECT_EQ(Value().AsInteger(), -7);
    // Empty text clears the field; it is not read as zero.
    Value().SetAsString("");
    EXPECT_TRUE(Value().IsNull());
    Date().SetAsString("29/02/2024");
    EXPECT_EQ(Date().AsDateTime(), vcl::EncodeDate(2024, 2, 29));

    EXPECT_THROW(Value().SetAsString("12,3,4"), vcl::EDatabaseError);
    EXPECT_THROW(Date().SetAsString("31/02/2026"), vcl::EDatabaseError);
    EXPECT_THROW(Value().SetAsFloat(std::numeric_limits<double>::infinity()), vcl::EDatabaseError);
    // A try block instead of EXPECT_THROW, because the message has to name the limit: 22
    // characters against the 21 declared for the field.
    try {
        entries.FieldByName("CDCLIENTE").SetAsString(std::string(22, 'x'));
        ADD_FAILURE();
    } catch (const vcl::EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("máximo 21"), std::string::npos) << e.what();
    }
    EXPECT_EQ(entries.FieldByName("CDCLIENTE").AsString(), "C1");  // a refused write changes nothing
}

TEST_F(FieldTest, ReadingTextAsNumbersAndDates) {
    entries.Edit();
    vcl::Field& client = entries.FieldByName("CDCLIENTE");
    client.SetAsString("12");
    EXPECT_EQ(client.AsInteger(), 12);
    // The text is a number but not a whole one, so AsInteger throws instead of cutting it to 12.
    client.SetAsString("12,5");
    EXPECT_THROW(client.AsInteger(), vcl::EDatabaseError);
    client.SetAsString("x");
    EXPECT_THROW(client.AsFloat(), vcl::EDatabaseError);
    // A text field keeps a date as its dd/mm/yyyy text, and AsDateTime parses that text again.
    client.SetAsDateTime(vcl::EncodeDate(2026, 3, 15));
    EXPECT_EQ(client.AsString(), "15/03/2026");
    EXPECT_EQ(client.AsDateTime(), vcl::EncodeDate(2026, 3, 15));
}

// "çã" is 2 characters in 4 bytes and fits a field of 2; "Ação" does not.
TEST_F(FieldTest, SizeCountsCharactersNotBytes) {
    entries.Edit();
    vcl::Field& company = entries.FieldByName("CDEMPRESA");
    company.SetAsString("çã");
    EXPECT_EQ(company.AsString(), "çã");
    // 4 characters in 6 bytes, too long by either count. The write above is the one that tells
    // characters from bytes.
    EXPECT_THROW(company.SetAsString("Ação"), vcl::EDatabaseError);
}

TEST_F(FieldTest, WritingNeedsEditOrInsertButNotWritableFlag) {
    // The table is still in browse state, where clearing is refused just like any other write.
    EXPECT_THROW(Value().SetAsFloat(1), vcl::EDatabaseError);
    EXPECT_THROW(Value().Clear(), vcl::EDatabaseError);
    Value().SetReadOnly(true);
    entries.Edit();
    Value().SetAsFloat(2);  // read-only stops controls, not code
    EXPECT_EQ(Value().AsFloat(), 2);
    // Field objects outlive the open table: after closing they read as null and refuse writes.
    entries.Close();
    EXPECT_TRUE(Value().IsNull());
    EXPECT_THROW(Value().SetAsFloat(1), vcl::EDatabaseError);
}

TEST_F(FieldTest, HandlersReplaceTheTextsAndSeeTheRowBeingShown) {
    // A get-text handler that reads a sibling field, as the inscription-number handlers do.
    vcl::Field& client = entries.FieldByName("CDCLIENTE");
    // Collects the display argument: true when the text is for showing, false when it is for
    // editing.
    std::vector<bool> flags;
    client.OnGetText = [&](vcl::Field& f, std::string& text, bool display) {
        flags.push_back(display);
        text = f.AsString() + "/" + f.DataSet().FieldByName("VRPREVENTR").DisplayText();
    };
    EXPECT_EQ(client.DisplayText(), "C1/1.234,56");
    EXPECT_EQ(client.Text(), "C1/1.234,56");
    // While row 1 is being shown, both the field and its sibling read from that row; the next line
    // checks that reads are back on the current one.
    EXPECT_EQ(entries.DisplayTextAt(1, client), "C2/-1.234,56");
    EXPECT_EQ(client.DisplayText(), "C1/1.234,56");
    // One entry per call above, in order; only Text() passes false.
    EXPECT_EQ(flags, (std::vector<bool>{true, false, true, true}));

    std::string typed;
    // Stores a date unrelated to the typed text, which shows that SetText leaves the conversion to
    // the handler. "anything" is no date and could not have been parsed.
    Date().OnSetText = [&](vcl::Field& f, const std::string& text) {
        typed = text;
        f.SetAsDateTime(vcl::EncodeDate(2026, 1, 2));
    };
    entries.Edit();
    Date().SetText("anything");
    EXPECT_EQ(typed, "anything");
    EXPECT_EQ(Date().AsDateTime(), vcl::EncodeDate(2026, 1, 2));

    // The table is still in edit state from above, so the refusal comes from showing another row
    // and not from a missing Edit.
    client.OnGetText = [](vcl::Field& f, std::string&, bool) { f.SetAsString("x"); };
    EXPECT_THROW(entries.DisplayTextAt(1, client), vcl::EDatabaseError);  // no writes while showing another row
    EXPECT_EQ(entries.DisplayTextAt(0, Value()), "1.234,56");
}

TEST_F(FieldTest, FocusControlCallsTheAttachedControl) {
    Value().FocusControl();  // nothing attached: nothing happens
    vcl::Field* focused = nullptr;
    Value().FocusControlHook = [&](vcl::Field& f) { focused = &f; };
    Value().FocusControl();
    // Compares addresses: the hook gets the very object that FieldByName returns, not a copy.
    EXPECT_EQ(focused, &Value());
}

TEST(FieldLookup, ByNameIgnoringCase) {
    vcl::ClientDataSet table{"cdsX"};
    vcl::Field& added = table.AddField("NmRazSocClie", FieldType::String, 50);
    EXPECT_EQ(&table.FieldByName("NMRAZSOCCLIE"), &added);
    EXPECT_EQ(table.FindField("nope"), nullptr);
    // FindField answers null for an unknown name, while FieldByName throws.
    EXPECT_THROW(table.FieldByName("nope"), vcl::EDatabaseError);
    // Names that differ only in case count as duplicates, whatever the type.
    EXPECT_THROW(table.AddField("nmrazsocclie", FieldType::Float), vcl::EDatabaseError);
    EXPECT_EQ(added.DisplayLabel(), "NmRazSocClie");
    table.AddField("VALUE", FieldType::Float);
    std::vector<std::string> names;
    for (const vcl::Field& field : table.Fields()) names.push_back(field.FieldName());
    // Iteration keeps the order of the AddField calls and the spelling given there.
    EXPECT_EQ(names, (std::vector<std::string>{"NmRazSocClie", "VALUE"}));
    // Opening fixes the field list; adding to it afterwards throws.
    table.Open();
    EXPECT_THROW(table.AddField("OTHER", FieldType::Float), vcl::EDatabaseError);
}

}  // namespace
