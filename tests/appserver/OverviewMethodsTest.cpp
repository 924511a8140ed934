// The overview's read methods on the fixture: sums per day, per month beside the year before,
// the ten clients with the largest sums, the entries of a period; ranges and grants checked.
#include <gtest/gtest.h>
#include "tests/appserver/AppServerFixture.h"
#include "tests/support/Seed.h"

namespace flx_test {
namespace {

// Asks the server for sums and lists over a range of days and compares them with figures worked
// out from the seeded entries. Tests add entries of other years, clients or companies where the
// fixture has too few to show a limit, and some of these must stay out of the result. The last
// test sends ranges, companies and parameters that have to be refused and checks the error code of
// each.
class OverviewMethods : public AppServerTest {};

// Day serials on the same scale as the ole constants, where 46174 is 1 June 2026; 45809 is 365
// days earlier.
constexpr double aug31 = 46265, jun01_2024 = 45444, jun01_2025 = 45809, jul01_2025 = 45839,
                 jun30_2027 = 46568;

json rows_of(const Reply& r) {
    EXPECT_TRUE(r.ok()) << r.body;
    return r.ok() ? r.result().at("rows") : json();
}

TEST_P(OverviewMethods, DaysSumTheCompanysEntriesOfEachDayInTheRange) {
    // Each row is day, sum and number of entries: 5 June has 100.5 + 50 = 150.5 from two. Days
    // without entries have no row, unlike the empty months of GetResumoMes.
    EXPECT_EQ(rows_of(call("GetResumoDia", {"01", ole::jun01, ole::jul31})),
              json::parse("[[46178, 150.5, 2.0], [46193, 200.0, 1.0], [46206, 300.0, 1.0]]"));
    // Company 02 has 999 on 10 June, the last day of this range, and it must not show.
    EXPECT_EQ(rows_of(call("GetResumoDia", {"01", ole::jun06, ole::jun10})), json::array());
}

TEST_P(OverviewMethods, MonthsStandBesideTheSameMonthsOfTheYearBeforeAndEmptyOnesAreZero) {
    // The entry of 31 May 2025 lies one day before the compared months and the last one belongs to
    // company 02; neither may reach a sum.
    insert_entries(conn(), {{"01", "C001", {2025, 6, 15}, 40}, {"01", "C003", {2025, 7, 1}, 10.25},
                            {"01", "C003", {2025, 5, 31}, 7}, {"02", "C002", {2025, 6, 15}, 5}});
    const Reply r = call("GetResumoMes", {"01", ole::jun01, aug31});
    // June 2026 is 100.5 + 50 + 200 = 350.5 beside the 40 of June 2025. August has nothing in
    // either year and still gets its row.
    EXPECT_EQ(rows_of(r), json::parse("[[46174, 350.5, 40.0], [46204, 300.0, 10.25], "
                                      "[46235, 0.0, 0.0]]"));
    EXPECT_EQ(r.result()["fields"][0]["name"], "DTMES");
    // The months are whole whatever days the range starts and ends on.
    EXPECT_EQ(rows_of(call("GetResumoMes", {"01", ole::jun20, ole::jun20})),
              json::parse("[[46174, 350.5, 40.0]]"));
    // The longest range, two years: the second June has the first beside it.
    insert_entries(conn(), {{"01", "C001", {2027, 6, 1}, 1}});
    const json long_range = rows_of(call("GetResumoMes", {"01", jul01_2025, jun30_2027}));
    // The size is asserted before indexing, since reading past the end of a const JSON array is
    // undefined. Row 0 is July 2025, so row 11 is June 2026 and row 23 June 2027.
    ASSERT_EQ(long_range.size(), 24u);
    EXPECT_EQ(long_range[0], json::parse("[45839, 10.25, 0.0]"));
    EXPECT_EQ(long_range[11], json::parse("[46174, 350.5, 40.0]"));
    EXPECT_EQ(long_range[23], json::parse("[46539, 1.0, 350.5]"));
}

TEST_P(OverviewMethods, ClientsAreTheTenLargestSumsOfTheRange) {
    std::vector<SeedClient> more;
    std::vector<SeedEntry> entries;
    // Eleven clients, K10 to K20, with sums of 10 to 20. With C001 and C003 that makes thirteen,
    // three more than the list takes.
    for (int i = 0; i < 11; ++i) {
        const std::string code = "K" + std::to_string(10 + i);
        more.push_back({code, "900000000" + std::to_string(10 + i), "Cliente " + code, code, "F"});
        entries.push_back({"01", code, {2026, 6, 2}, 10.0 + i});
    }
    insert_clients(conn(), more);
    insert_entries(conn(), entries);
    const json rows = rows_of(call("GetResumoCliente", {"01", ole::jun01, ole::jul31}));
    ASSERT_EQ(rows.size(), 10u);
    // C001 sums 100.5 + 200 + 300 = 600.5 from three entries; its 999 in company 02 is not
    // counted.
    EXPECT_EQ(rows[0], json::parse(R"(["C001","11144477735","Maria Souza","F",600.5,3.0])"));
    EXPECT_EQ(rows[1], json::parse(R"(["C003","00000000191","José Lima","F",50.0,1.0])"));
    EXPECT_EQ(rows[2][0], "K20");
    EXPECT_EQ(rows[9][0], "K13");  // K10 to K12, the smallest, are left out
}

TEST_P(OverviewMethods, PeriodListsEveryEntryOfTheCompanyInItWhateverItsLength) {
    insert_entries(conn(), {{"01", "C003", {2020, 1, 2}, 3}});
    // From 1 January 2020 (43831), far beyond the two years GetResumoMes takes. Rows go by date
    // and, on 5 June, C001 comes before C003, so not by inscription as in GetDataCliente.
    EXPECT_EQ(rows_of(call("GetPrevisaoPeriodo", {"01", 43831, ole::jun30})),
              json::parse(R"([["01","C003",43832,3.0], ["01","C001",46178,100.5],
                              ["01","C003",46178,50.0], ["01","C001",46193,200.0]])"));
}

TEST_P(OverviewMethods, RangesAndGrantsAreChecked) {
    struct Case { const char* method; json params; std::string user, password; int code; };
    const std::string ana = "ana", rui = "rui";
    // The codes tell the refusals apart: -32001 for a range that is reversed or too long, -32003
    // for a company the operator has no grant for, -32602 for a missing or malformed parameter.
    // June 2025 to June 2027 is 25 months, one more than the longest range accepted above.
    const Case cases[] = {
        {"GetResumoDia", {"01", ole::jun30, ole::jun01}, ana, ana_password, -32001},
        {"GetResumoMes", {"01", jun01_2025, jun30_2027}, ana, ana_password, -32001},  // 25 months
        {"GetResumoCliente", {"01", jun01_2024, ole::jun30}, ana, ana_password, -32001},
        {"GetResumoDia", {"02", ole::jun01, ole::jun30}, rui, rui_password, -32003},
        {"GetPrevisaoPeriodo", {"02", ole::jun01, ole::jun30}, rui, rui_password, -32003},
        {"GetResumoMes", {"01", ole::jun01}, ana, ana_password, -32602},
        {"GetResumoCliente", {"001", ole::jun01, ole::jun30}, ana, ana_password, -32602},
    };
    for (const auto& c : cases) {
        const Reply r = call(c.method, c.params, c.user, c.password);
        // These refusals travel as JSON-RPC errors inside an HTTP 200 reply, so the status alone
        // does not show them.
        ASSERT_EQ(r.status, 200) << c.method;
        EXPECT_EQ(r.error_code(), c.code) << c.method << " " << c.params.dump();
        EXPECT_FALSE(r.error_text().empty());
    }
    EXPECT_EQ(call("GetResumoDia", {"01", ole::jun30, ole::jun01}).error_text(),
              "A data inicial deve ser menor ou igual à data final.");
}

FLX_INSTANTIATE_BACKENDS(OverviewMethods);

}  // namespace
}  // namespace flx_test
