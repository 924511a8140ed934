// The history: a row for every kind of change the server applies, written with the change and
// rolled back with it, read back through the server for granted companies only, and never
// changed or removed afterwards by anyone.
#include <gtest/gtest.h>
#include "tests/appserver/AppServerFixture.h"
#include "tests/support/Process.h"

namespace flx_test {
namespace {

// Changes go in through the server's calls, and their history comes back three ways: straight from
// the table with rows(), through GetHistorico, and through the flx-db tool. Reading the table
// directly keeps the checks on writing independent of the server's own reading. entries() and
// insert() build the parameters for SetClienteData. The expected values lean on what the fixture
// has stored beforehand, so a change to its entries changes these tests too.
class History : public AppServerTest {
protected:
    // "operator|operation|company|client|YYYY-MM-DD|before|after" of each row, oldest first.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (const auto& r : conn().query("SELECT CDOPERADOR, DSOPERACAO, CDEMPRESA, CDCLIENTE, DTPREVENTR, "
                                          "VRANTERIOR, VRPOSTERIOR, DTHISTORICO FROM HISTPREVENTRADA "
                                          "ORDER BY NRHISTORICO").rows) {
            // A null amount becomes "-", so that an insert (nothing before) and a delete (nothing
            // after) can be told from an amount of zero, which would print as "0.00".
            auto number = [](const db::Value& v) {
                const auto* d = std::get_if<double>(&v);
                if (!d) return std::string("-");
                char text[32];
                std::snprintf(text, sizeof text, "%.2f", *d);
                return std::string(text);
            };
            const auto& d = std::get<db::Date>(r[4]);
            char date[16];
            std::snprintf(date, sizeof date, "%04d-%02d-%02d", d.year, d.month, d.day);
            out.push_back(std::get<std::string>(r[0]) + "|" + std::get<std::string>(r[1]) + "|" +
                          std::get<std::string>(r[2]) + "|" + std::get<std::string>(r[3]) + "|" + date +
                          "|" + number(r[5]) + "|" + number(r[6]));
            // The moment of the change differs from run to run, so it is left out of the text and
            // just its length is checked: "YYYY-MM-DD HH:MM:SS" is 19 characters.
            EXPECT_EQ(std::get<std::string>(r[7]).size(), 19u);
        }
        return out;
    }
    // Wraps the changes as one set in a one-element parameter list. Without an origin the "origem"
    // key is left out altogether, not sent as null. The values of a row are matched to "fields" by
    // position, so both must keep the same order.
    static json entries(const std::vector<json>& changes, const char* origin = nullptr) {
        json set = json::object();
        set["fields"] = cliente_data_fields();
        set["changes"] = changes;
        if (origin) set["origem"] = origin;
        return json::array({set});
    }
    static json insert(json row) { return {{"op", "insert"}, {"new", std::move(row)}}; }
};

TEST_P(History, EveryKindOfChangeLeavesARowWithItsOperatorAndValues) {
    // One set with all three operations gives three rows, in the order of the changes.
    ASSERT_TRUE(call("SetClienteData", entries({
        insert(entry_row("01", "C002", ole::jun06, 10)),
        {{"op", "update"}, {"old", entry_row("01", "C001", ole::jun05, 100.5)}, {"new", entry_row("01", "C001", ole::jun05, 120)}},
        {{"op", "delete"}, {"old", entry_row("01", "C001", ole::jun20, 200)}}})).ok());
    // The origin alone turns the label of an insert from "Inclusão" into "Importação", or
    // "Parcelamento" in the next call.
    ASSERT_TRUE(call("SetClienteData", entries({insert(entry_row("01", "C002", ole::jun10, 1))}, "importacao")).ok());
    ASSERT_TRUE(call("SetClienteData", entries({insert(entry_row("01", "C002", ole::jun30, 2))}, "parcelamento"),
                     "rui", rui_password).ok());
    // An entry moved to another day: gone from the one, there on the other.
    ASSERT_TRUE(call("SetClienteData", entries({{{"op", "update"}, {"old", entry_row("01", "C003", ole::jun05, 50)},
                                                 {"new", entry_row("01", "C003", ole::jun06, 50)}}})).ok());
    const json date_fields = json::parse(R"([{"name":"CDEMPRESA","type":"string","size":2},{"name":"DTPREVENTR","type":"datetime"}])");
    json date_set = json::object();
    date_set["fields"] = date_fields;
    // The deletion names a company and a day but no client or amount; the row expected for it
    // still carries C002 and 75.00, taken from the stored entry.
    date_set["changes"] = std::vector<json>{{{"op", "delete"}, {"old", {"02", ole::jun05}}}};
    ASSERT_TRUE(call("SetDataData", json::array({date_set})).ok());
    ASSERT_TRUE(call("DeletaDataCliente", {"01", "C001", ole::jul01, ole::jul31}).ok());
    // The order of the calls matters here. C003 has already moved to 6 June and C001 was raised to
    // 120, so the day holds one entry of company 01 and the row shows 120.00, not 100.50.
    ASSERT_TRUE(call("DeletaClienteData", {"01", ole::jun05}).ok());
    // Seven calls leave ten rows: three from the first set, two from the move and one from each of
    // the other five.
    EXPECT_EQ(rows(), (std::vector<std::string>{
        "ana|Inclusão|01|C002|2026-06-06|-|10.00",
        "ana|Alteração|01|C001|2026-06-05|100.50|120.00",
        "ana|Exclusão|01|C001|2026-06-20|200.00|-",
        "ana|Importação|01|C002|2026-06-10|-|1.00",
        "rui|Parcelamento|01|C002|2026-06-30|-|2.00",
        "ana|Alteração|01|C003|2026-06-05|50.00|-",
        "ana|Alteração|01|C003|2026-06-06|-|50.00",
        "ana|Exclusão da data|02|C002|2026-06-05|75.00|-",
        "ana|Exclusão do cliente no mês|01|C001|2026-07-03|300.00|-",
        "ana|Exclusão da data|01|C001|2026-06-05|120.00|-",
    }));
}

TEST_P(History, ARefusedChangeLeavesNoRowAndAnUnknownOriginIsRefused) {
    // The first insert is good and the second clashes with a stored entry. The set stands or falls
    // whole, so the good one must vanish together with its history row.
    const Reply refused = call("SetClienteData", entries({
        insert(entry_row("01", "C002", ole::jun06, 10)), insert(entry_row("01", "C001", ole::jun05, 1))}));
    EXPECT_EQ(refused.error_code(), -32001);
    EXPECT_EQ(call("SetClienteData", entries({insert(entry_row("01", "C002", ole::jun06, 10))}, "outra")).error_code(),
              -32602);
    EXPECT_EQ(rows(), std::vector<std::string>{});
    EXPECT_EQ(all_entries(conn()).size(), 6u);
}

TEST_P(History, IsReadThroughTheServerForGrantedCompaniesLatestFirst) {
    ASSERT_TRUE(call("SetClienteData", entries({insert(entry_row("01", "C002", ole::jun06, 10))})).ok());
    ASSERT_TRUE(call("SetClienteData", entries({insert(entry_row("01", "C003", ole::jun10, 20))})).ok());
    // An empty client asks for all clients of the company.
    const Reply all = call("GetHistorico", {"01", "", ole::jun01, ole::jun30});
    ASSERT_TRUE(all.ok()) << all.body;
    ASSERT_EQ(all.result()["rows"].size(), 2u);
    const json latest = all.result()["rows"][0];
    EXPECT_EQ(latest[1], "ana");
    EXPECT_EQ(latest[2], "Inclusão");
    EXPECT_EQ(latest[3], "C003");
    EXPECT_EQ(latest[4], "José Lima");
    EXPECT_EQ(latest[5], ole::jun10);
    // No amount before an insert is null in the reply, not zero.
    EXPECT_TRUE(latest[6].is_null());
    EXPECT_EQ(latest[7], 20.0);
    EXPECT_EQ(call("GetHistorico", {"01", "C002", ole::jun01, ole::jun30}).result()["rows"].size(), 1u);
    EXPECT_EQ(call("GetHistorico", {"01", "", ole::jul01, ole::jul31}).result()["rows"].size(), 0u);
    // A company not granted is an error, not an empty list that could pass for "no changes".
    EXPECT_EQ(call("GetHistorico", {"02", "", ole::jun01, ole::jun30}, "rui", rui_password).error_code(), -32003);
}

TEST_P(History, NoOneCanChangeOrRemoveARow) {
    ASSERT_TRUE(call("SetClienteData", entries({insert(entry_row("01", "C002", ole::jun06, 10))})).ok());
    // These statements go through the test's own connection, past the server, so the refusal has
    // to come from the database itself. The insert above gives them a row to act on.
    for (const char* sql : {"UPDATE HISTPREVENTRADA SET VRPOSTERIOR = 1", "DELETE FROM HISTPREVENTRADA"})
        EXPECT_THROW(conn().execute(sql), db::Error) << sql;
    EXPECT_EQ(rows().size(), 1u);
}

TEST_P(History, FlxDbPrintsItFilteredByCompanyClientAndDay) {
    ASSERT_TRUE(call("SetClienteData", entries({insert(entry_row("01", "C002", ole::jun06, 1234.5)),
                                                insert(entry_row("01", "C003", ole::jun06, 7))})).ok());
    ASSERT_TRUE(call("SetClienteData", entries({insert(entry_row("02", "C002", ole::jun06, 9))})).ok());
    // Company "1" has to find rows stored as "01". Of the three entries inserted, the two filters
    // leave one.
    const ProcessResult r = run_process({FLX_DB_TOOL, "history", "--db", database().url(), "--company", "1",
                                         "--client", "C002", "--since", "01/01/2020"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string header = "quando (UTC)\toperador\toperação\tempresa\tcliente\tdata\tvalor antes\tvalor depois\n";
    ASSERT_EQ(r.out.rfind(header, 0), 0u) << r.out;
    const std::string line = r.out.substr(header.size());
    // The first 19 characters are the time and are skipped. Comparing all the rest, up to the
    // final line break, also proves that no second row follows. The amount before is an empty
    // column, and 1234.5 prints as 1.234,50.
    EXPECT_EQ(line.substr(19), "\tana\tInclusão\t01\tC002\t06/06/2026\t\t1.234,50\n") << line;
    const ProcessResult later = run_process({FLX_DB_TOOL, "history", "--db", database().url(), "--since", "01/01/2999"});
    EXPECT_EQ(later.out, header);
    // A day that does not exist ends with exit code 2 instead of an empty listing.
    EXPECT_EQ(run_process({FLX_DB_TOOL, "history", "--db", database().url(), "--since", "31/02/2026"}).exit_code, 2);
}

// googletest runs TEST_P cases through an instantiation; without this line none of the above would
// run.
FLX_INSTANTIATE_BACKENDS(History);

}  // namespace
}  // namespace flx_test
