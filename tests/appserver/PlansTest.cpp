// Every statement the server's methods run, asked for its plan on a seeded, analysed database:
// none may read the whole of PREVENTRADA. The methods run in-process over a connection that
// records what they send, so a statement added or reshaped later is checked as it stands.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>
#include "appserver/Methods.h"
#include "appserver/RpcError.h"
#include "tests/support/RecordingConnection.h"
#include "tests/support/TestDb.h"

namespace {

using nlohmann::json;

using flx_test::RecordingConnection;
using flx_test::Statement;

// Eight companies, a thousand clients, an entry of each client in each company every month of
// 2026: 96 000 entries, a company's month being a hundredth of them.
void seed(db::Connection& conn) {
    // Both branches must store the same rows. SQLite counts with recursive queries where
    // PostgreSQL has generate_series.
    if (conn.backend() == db::Backend::PostgreSQL) {
        conn.execute("INSERT INTO EMPRESA SELECT lpad(i::text, 2, '0'), 'Empresa ' || i "
                     "FROM generate_series(1, 8) i");
        // The multiplier shares no factor with 100000, so the thousand numbers are distinct but
        // out of client order: client 1 gets 7919, client 13 gets 102947 % 100000 = 2947, each
        // padded to 14 digits.
        conn.execute("INSERT INTO CLIENTE SELECT 'C' || lpad(i::text, 4, '0'), "
                     "lpad((i * 7919 % 100000)::text, 14, '0'), 'Cliente ' || i, 'Cliente', 'J' "
                     "FROM generate_series(1, 1000) i");
        // The day comes from the client's number and stays within 1 to 28, so it exists in every
        // month: C0005 gets 1 + 5 % 28 = 6, C0028 gets 1.
        conn.execute("INSERT INTO PREVENTRADA SELECT E.CDEMPRESA, C.CDCLIENTE, "
                     "make_date(2026, m, 1 + substr(C.CDCLIENTE, 2)::int % 28), 100 "
                     "FROM EMPRESA E, CLIENTE C, generate_series(1, 12) m");
    } else {
        // A negative start makes substr count from the end: '0' || 8 gives '08'.
        conn.execute("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 8) "
                     "INSERT INTO EMPRESA SELECT substr('0' || I, -2), 'Empresa ' || I FROM N");
        conn.execute("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 1000) "
                     "INSERT INTO CLIENTE SELECT 'C' || substr('000' || I, -4), "
                     "substr('0000000000000' || (I * 7919 % 100000), -14), 'Cliente ' || I, 'Cliente', 'J' "
                     "FROM N");
        // The date is written as ISO text, so C0005 in month 6 becomes '2026-06-06', the same day
        // as in the other branch.
        conn.execute("WITH RECURSIVE M(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM M WHERE I < 12) "
                     "INSERT INTO PREVENTRADA SELECT E.CDEMPRESA, C.CDCLIENTE, "
                     "printf('%04d-%02d-%02d', 2026, M.I, 1 + CAST(substr(C.CDCLIENTE, 2) AS INTEGER) % 28), 100 "
                     "FROM EMPRESA E, CLIENTE C, M");
    }
    conn.execute("INSERT INTO OPERADOR VALUES ('op', 'Operador', 'not a hash')");
    // The calls below all name company 01, the one granted here.
    conn.execute("INSERT INTO OPEREMPRESA VALUES ('op', '01')");
    // Must follow the inserts: the planner then weighs an index against a full read by the real
    // row counts.
    conn.execute("ANALYZE");
}

// Dates are passed as day numbers, one per day: 46174 + 5 = 46179 is jun06.
constexpr double jun01 = 46174, jun06 = 46179, jun27 = 46200, jun30 = 46203;

// Wraps one change as the parameter list of a Set method. json::array is spelled out because a
// braced list holding a single json may be taken as a copy of it instead of an array.
json set_of(json fields, json change) {
    json set = json::object();
    set["fields"] = std::move(fields);
    set["changes"] = json::array({std::move(change)});
    return json::array({std::move(set)});
}

// The order matters: the "old" and "new" rows in the calls give their values by position in this
// list.
const json entry_fields = json::parse(R"([{"name":"CDEMPRESA","type":"string","size":2},
    {"name":"CDCLIENTE","type":"string","size":21},{"name":"DTPREVENTR","type":"datetime"},
    {"name":"VRPREVENTR","type":"float"}])");
const json date_fields = json::parse(R"([{"name":"CDEMPRESA","type":"string","size":2},
    {"name":"DTPREVENTR","type":"datetime"}])");

// Each method once, with arguments that find rows; client C0005 has its June entry on the 6th.
const std::vector<std::pair<std::string, json>> calls = {
    {"GetClienteCliente", {"01", jun01, jun30}},
    {"GetClienteCliente", {"01", jun06, jun06}},  // a day's few clients: CLIENTE probed, not read whole
    {"GetDataData", {"01", jun01, jun30}},
    {"GetClienteData", {"01", "C0005", jun30, jun01}},
    {"GetDataCliente", {"01", jun06}},
    {"GetClienteMes", {"C0005", "01", jun01, jun30}},
    {"GetDataMes", {"C0005", "01", jun06}},
    {"GetDataAux", {"01", "06/06/2026"}},
    {"GetResumoDia", {"01", jun01, jun30}},
    {"GetResumoMes", {"01", jun01, jun30}},
    {"GetResumoCliente", {"01", jun01, jun30}},
    {"GetPrevisaoPeriodo", {"01", jun01, jun30}},
    {"GetHistorico", {"01", "", jun01, jun30}},
    {"SetClienteData", set_of(entry_fields, {{"op", "insert"}, {"new", {"01", "C0005", jun27, 10.0}}})},
    {"SetDataCliente", set_of(entry_fields, {{"op", "update"}, {"old", {"01", "C0005", jun27, 10.0}},
                                            {"new", {"01", "C0005", jun27, 12.5}}})},
    {"SetClienteData", set_of(entry_fields, {{"op", "delete"}, {"old", {"01", "C0005", jun27, 12.5}}})},
    {"SetDataData", set_of(date_fields, {{"op", "delete"}, {"old", {"01", jun27}}})},
    {"DeletaDataCliente", {"01", "C0006", jun01, jun30}},
    {"DeletaClienteData", {"01", jun06}},
    {"GetResumoDia", {"01", jun01, jun30}},
    {"GetResumoMes", {"01", jun01, jun30}},
    {"GetResumoCliente", {"01", jun01, jun30}},
    {"GetPrevisaoPeriodo", {"01", jun01, jun30}},
    {"GetHistorico", {"01", "", jun01, jun30}},
};

// The plan's lines that read every row of PREVENTRADA (aliased P in the server's statements).
std::vector<std::string> full_scans(db::Connection& conn, const Statement& s) {
    const bool pg = conn.backend() == db::Backend::PostgreSQL;
    // Plain EXPLAIN, like EXPLAIN QUERY PLAN, does not run the statement, so the recorded inserts
    // and deletions are not applied again.
    const db::Result plan = conn.query((pg ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + s.sql, s.params);
    const int detail = plan.column(pg ? "QUERY PLAN" : "detail");
    // SQLite writes SCAN for a walk over the whole table or index and SEARCH for a keyed lookup.
    // The word boundary lets the alias P match alone, not as the start of another name.
    const std::regex full_scan(pg ? "Seq Scan on preventrada" : "^SCAN (PREVENTRADA|P)\\b",
                               std::regex::icase);
    std::vector<std::string> found;
    for (const auto& row : plan.rows)
        if (const auto* line = std::get_if<std::string>(&row.at(detail)); line && std::regex_search(*line, full_scan))
            found.push_back(*line);
    return found;
}

class Plans : public flx_test::BackendTest {};

TEST_P(Plans, NoStatementOfTheServerScansTheForecastTable) {
    seed(conn());
    RecordingConnection recorder(conn());
    const appserver::CallContext ctx(recorder, "op");
    for (const auto& [method, params] : calls) {
        SCOPED_TRACE(method);
        ASSERT_NO_THROW((*appserver::find_method(method))(params, ctx));
    }
    ASSERT_GE(recorder.seen.size(), calls.size());  // each call runs at least its own statement

    for (const Statement& s : recorder.seen) {
        if (s.sql.rfind("SET ", 0) == 0) continue;  // a setting has no plan
        SCOPED_TRACE(s.sql);
        EXPECT_EQ(full_scans(conn(), s), std::vector<std::string>{});
    }
}

FLX_INSTANTIATE_BACKENDS(Plans);

}  // namespace
