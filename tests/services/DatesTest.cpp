// Typed dates into date fields and week-day names.
#include <gtest/gtest.h>

#include "services/Dates.h"
#include "vcl/Exceptions.h"
#include "vcl/MaskText.h"
#include "vcl/data/ClientDataSet.h"

namespace {

using namespace services;

class DateSetTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.AddField("DTPREVENTR", vcl::FieldType::DateTime);
        table.Open();
        table.Append();
        field().SetAsDateTime(vcl::EncodeDate(2026, 1, 15));
    }
    vcl::Field& field() { return table.FieldByName("DTPREVENTR"); }
    vcl::ClientDataSet table{"cdsClienteData"};
};

TEST_F(DateSetTextTest, ValidTextStoresTheDayAtMidnight) {
    field().OnSetText = DateSetText;
    field().SetText("01/02/2026");
    EXPECT_EQ(field().AsDateTime(), vcl::EncodeDate(2026, 2, 1));
    EXPECT_EQ(field().AsDateTime(), vcl::DateOf(field().AsDateTime()));
}

TEST_F(DateSetTextTest, BlankOrUnfilledTextClearsTheField) {
    const vcl::EditMask mask(DateMask());
    const std::string untouched = mask.EditTextFor("");
    for (const std::string& text : {std::string(), std::string("   "), untouched, mask.StoredText(untouched)}) {
        field().SetAsDateTime(vcl::EncodeDate(2026, 1, 15));
        DateSetText(field(), text);
        EXPECT_TRUE(field().IsNull()) << '"' << text << '"';
    }
}

TEST_F(DateSetTextTest, AnythingElseIsAnErrorNamingTheTextAndKeepsTheValue) {
    for (const std::string text : {"31/02/2026", "01/02/    ", "1/2/2026", "01/13/2026", "hoje"}) {
        try {
            DateSetText(field(), text);
            ADD_FAILURE() << text << " was accepted";
        } catch (const vcl::Exception& error) {
            EXPECT_EQ(error.what(), "'" + text + "' não é uma data válida.");
        }
        EXPECT_EQ(field().AsDateTime(), vcl::EncodeDate(2026, 1, 15)) << text;
    }
}

TEST(NomeSemana, NamesTheDayWhateverTheTimeOfDay) {
    struct Case { vcl::TDateTime date; const char* name; };
    const Case cases[] = {
        {vcl::EncodeDate(2026, 2, 1), "Domingo"},
        {vcl::EncodeDate(2026, 2, 2), "Segunda"},
        {vcl::EncodeDate(2026, 2, 4) + 0.75, "Quarta"},
        {vcl::EncodeDate(2026, 2, 7), "Sábado"},
        {vcl::EncodeDate(1899, 12, 30), "Sábado"},
        {vcl::EncodeDate(1899, 12, 29), "Sexta"},
    };
    for (const Case& c : cases) EXPECT_EQ(NomeSemana(c.date), c.name) << c.date;
}

}  // namespace
