// The get and delete methods on the fixture: only the named company and the chosen month count,
// rows come in a stable order, and each packet has the fields of the table that loads it.
#include <gtest/gtest.h>
#include "tests/appserver/AppServerFixture.h"

namespace flx_test {
namespace {

// Calls each get and delete method over the server and compares whole packets with the rows the
// fixture seeds. The get tests look at the reply alone: its field list, its rows and their order.
// The delete tests also read the table back through conn(), so the reported count is checked
// against what is really left. The seeded rows are shared knowledge for every expectation: company
// 01 has C001 on 5 June, 20 June and 3 July and C003 on 5 June; company 02 has C001 on 10 June and
// C002 on 5 June.
class Methods : public AppServerTest {};

// A failed reply is recorded with its body and gives a null value. Null differs from an empty
// array, so a test that expects no rows cannot pass on an error.
json rows_of(const Reply& r) {
    EXPECT_TRUE(r.ok()) << r.body;
    return r.ok() ? r.result().at("rows") : json();
}

TEST_P(Methods, EveryGetPacketHasTheFieldsOfItsTable) {
    const json s2 = {{"type", "string"}, {"size", 2}}, s21 = {{"type", "string"}, {"size", 21}};
    auto string_field = [](const char* name, int size) {
        return json{{"name", name}, {"type", "string"}, {"size", size}};
    };
    auto field = [](const char* name, const char* type) { return json{{"name", name}, {"type", type}}; };
    // The fields are compared as a JSON array, so their order counts as well as name, type and
    // size.
    struct Case { const char* method; json params; json fields; };
    const Case cases[] = {
        {"GetClienteCliente", {"01", ole::jun01, ole::jun30},
         {string_field("NRINSJURCLIE", 20), string_field("NMRAZSOCCLIE", 50),
          string_field("CDCLIENTE", 21), string_field("IDTPIJURCLIE", 1),
          string_field("CDEMPRESA", 2)}},
        {"GetDataData", {"01", ole::jun01, ole::jun30},
         {string_field("CDEMPRESA", 2), field("DTPREVENTR", "datetime")}},
        {"GetClienteData", {"01", "C001", ole::jun30, ole::jun01},
         {string_field("CDEMPRESA", 2), string_field("CDCLIENTE", 21),
          field("DTPREVENTR", "datetime"), field("VRPREVENTR", "float")}},
        {"GetDataCliente", {"01", ole::jun05},
         {string_field("CDEMPRESA", 2), string_field("CDCLIENTE", 21),
          field("VRPREVENTR", "float"), field("DTPREVENTR", "datetime"),
          string_field("NRINSJURCLIE", 20), string_field("NMRAZSOCCLIE", 50),
          string_field("IDTPIJURCLIE", 1)}},
        {"GetClienteMes", {"C001", "01", ole::jun01, ole::jun30}, {field("CTCLIENTE", "float")}},
        {"GetDataMes", {"C001", "01", ole::jun05}, {field("CTDATA", "float")}},
        {"GetDataAux", {"01", "05/06/2026"}, {field("DTPREVENTR", "datetime")}},
    };
    for (const auto& c : cases) {
        const Reply r = call(c.method, c.params);
        ASSERT_TRUE(r.ok()) << c.method << ": " << r.body;
        EXPECT_EQ(r.result().at("fields"), c.fields) << c.method;
        // Rows are arrays matched to the fields by position, so a missing cell would shift the
        // values after it.
        for (const auto& row : r.result().at("rows")) EXPECT_EQ(row.size(), c.fields.size());
    }
}

TEST_P(Methods, ClientListHoldsTheCompanysClientsOfTheMonthByInscription) {
    // C001 has two entries in June but one row here. C003 comes first because 00000000191 sorts
    // before 11144477735; by client code the order would be the reverse.
    EXPECT_EQ(rows_of(call("GetClienteCliente", {"01", ole::jun01, ole::jun30})),
              json::parse(R"([["00000000191","José Lima","C003","F","01"],
                              ["11144477735","Maria Souza","C001","F","01"]])"));
    // C001 has an entry in July only once; C002 only in company 02.
    EXPECT_EQ(rows_of(call("GetClienteCliente", {"01", ole::jul01, ole::jul31})),
              json::parse(R"([["11144477735","Maria Souza","C001","F","01"]])"));
}

TEST_P(Methods, DateListHoldsTheCompanysDistinctDatesOfTheMonthAscending) {
    // Two clients have entries on 5 June, yet the date is listed once. The outer json::array is
    // needed: a plain braced list of pairs that start with a string would become a JSON object.
    EXPECT_EQ(rows_of(call("GetDataData", {"01", ole::jun01, ole::jun30})),
              json::array({json{"01", ole::jun05}, json{"01", ole::jun20}}));
    EXPECT_EQ(rows_of(call("GetDataData", {"02", ole::jun01, ole::jun30})),
              json::array({json{"02", ole::jun05}, json{"02", ole::jun10}}));
}

TEST_P(Methods, ClientDatesTakeTheLastDayBeforeTheFirst) {
    // With the days the other way round the range would be empty.
    EXPECT_EQ(rows_of(call("GetClienteData", {"01", "C001", ole::jun30, ole::jun01})),
              json::array({json{"01", "C001", ole::jun05, 100.5},
                           json{"01", "C001", ole::jun20, 200.0}}));
    // Only 3 July (46206) falls in this range; the client's June entries stay out.
    EXPECT_EQ(rows_of(call("GetClienteData", {"01", "C001", ole::jul31, ole::jul01})),
              json::array({json{"01", "C001", ole::jul03, 300.0}}));
}

TEST_P(Methods, DateClientsAreTheCompanysEntriesOnThatDateByInscription) {
    // The same fields as the two client lists, but with the value before the date. C003 precedes
    // C001 by inscription again, not by code.
    EXPECT_EQ(rows_of(call("GetDataCliente", {"01", ole::jun05})),
              json::parse(R"([["01","C003",50.0,46178,"00000000191","José Lima","F"],
                              ["01","C001",100.5,46178,"11144477735","Maria Souza","F"]])"));
    // A time of day in the date is ignored.
    EXPECT_EQ(rows_of(call("GetDataCliente", {"02", ole::jun05 + 0.75})),
              json::parse(R"([["02","C002",75.0,46178,"04252011000110","Lojas Gama Ltda","J"]])"));
    // A new date row not typed yet loads its clients with the empty date 0: none, and no error.
    const Reply empty = call("GetDataCliente", {"01", 0});
    ASSERT_TRUE(empty.ok()) << empty.body;
    EXPECT_EQ(rows_of(empty), json::array());
    // A packet without rows still describes its seven columns.
    EXPECT_EQ(empty.result().at("fields").size(), 7u);
}

TEST_P(Methods, CountsTakeTheClientBeforeTheCompany) {
    // C001 has 5 and 20 June in company 01, so 2; its July entry is outside the range. In company
    // 02 it has only 10 June, so 1.
    EXPECT_EQ(rows_of(call("GetClienteMes", {"C001", "01", ole::jun01, ole::jun30})),
              json::array({json::array({2.0})}));
    EXPECT_EQ(rows_of(call("GetClienteMes", {"C001", "02", ole::jun01, ole::jun30})),
              json::array({json::array({1.0})}));
    // No entries gives one row holding 0, not an empty list of rows.
    EXPECT_EQ(rows_of(call("GetClienteMes", {"C002", "01", ole::jun01, ole::jun30})),
              json::array({json::array({0.0})}));
    EXPECT_EQ(rows_of(call("GetDataMes", {"C001", "01", ole::jun05})), json::array({json::array({1.0})}));
    EXPECT_EQ(rows_of(call("GetDataMes", {"C001", "01", ole::jun06})), json::array({json::array({0.0})}));
}

TEST_P(Methods, DateAuxListsTheCompanysEntriesOnTheTypedDate) {
    // The date is text with the day first: 05/06/2026 is 5 June, serial 46178. Unlike GetDataData
    // it gives one row per entry, so the entries of C001 and C003 show the date twice.
    EXPECT_EQ(rows_of(call("GetDataAux", {"01", "05/06/2026"})),
              json::array({json{ole::jun05}, json{ole::jun05}}));
    EXPECT_EQ(rows_of(call("GetDataAux", {"02", "10/06/2026"})), json::array({json{ole::jun10}}));
    EXPECT_EQ(rows_of(call("GetDataAux", {"01", "06/06/2026"})), json::array());
}

TEST_P(Methods, DeletingAClientRemovesOnlyItsEntriesOfThatCompanyAndMonth) {
    const Reply r = call("DeletaDataCliente", {"01", "C001", ole::jun01, ole::jun30});
    ASSERT_TRUE(r.ok()) << r.body;
    EXPECT_EQ(r.result(), json({{"applied", 2}}));
    // Of the six seeded entries the two of 5 and 20 June are gone. The same client's July entry
    // and its entry in company 02 show that month and company both limit the delete.
    EXPECT_EQ(all_entries(conn()), (std::vector<StoredEntry>{
                                       {"01", "C001", "2026-07-03", 300},
                                       {"01", "C003", "2026-06-05", 50},
                                       {"02", "C001", "2026-06-10", 999},
                                       {"02", "C002", "2026-06-05", 75}}));
}

TEST_P(Methods, DeletingADateRemovesOnlyThatCompanysEntriesOnIt) {
    const Reply r = call("DeletaClienteData", {"01", ole::jun05});
    ASSERT_TRUE(r.ok()) << r.body;
    // The two are C001 and C003; company 02 has an entry on the same day and keeps it.
    EXPECT_EQ(r.result(), json({{"applied", 2}}));
    EXPECT_EQ(all_entries(conn()), (std::vector<StoredEntry>{
                                       {"01", "C001", "2026-06-20", 200},
                                       {"01", "C001", "2026-07-03", 300},
                                       {"02", "C001", "2026-06-10", 999},
                                       {"02", "C002", "2026-06-05", 75}}));
    // Nothing left to delete is not an error.
    EXPECT_EQ(call("DeletaClienteData", {"01", ole::jun05}).result(), json({{"applied", 0}}));
}

// Gives the TEST_P cases their parameters; without an instantiation gtest runs none of them.
FLX_INSTANTIATE_BACKENDS(Methods);

}  // namespace
}  // namespace flx_test
