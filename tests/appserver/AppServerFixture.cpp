// The fixture's data, the HTTP calls of the tests, and the server's life around each test.
#include "tests/appserver/AppServerFixture.h"
#include <httplib.h>
#include "db/Operators.h"
#include "services/Session.h"
#include "tests/support/Seed.h"

namespace flx_test {

// Gives the server tests their data, their HTTP calls and a server process per test. SetUp fills
// the database and then starts the server on it; the tests send requests through call, which wraps
// them as JSON-RPC for post_raw, and read the table directly with all_entries. Direct reads let a
// test check what was stored without trusting the server's replies.
Reply post_raw(int port, const std::string& body, const std::string& user,
               const std::string& password) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(120, 0);
    if (!user.empty()) client.set_basic_auth(user, password);
    const auto res = client.Post("/rpc/FLX00900.rdmPrevEntrada", body, "application/json");
    Reply reply;
    // With no HTTP response the status stays 0, which no real reply has.
    if (!res) return reply;
    reply.status = res->status;
    reply.body = res->body;
    // Parsing with exceptions off marks bad JSON as discarded; it becomes null, on which
    // `contains` is simply false.
    reply.message = json::parse(res->body, nullptr, false);
    if (reply.message.is_discarded()) reply.message = nullptr;
    return reply;
}

Reply call(int port, const std::string& method, const json& params, const std::string& user,
           const std::string& password) {
    const json request = {{"jsonrpc", "2.0"}, {"id", 7}, {"method", method}, {"params", params}};
    return post_raw(port, request.dump(), user, password);
}

// The fixed order makes two snapshots comparable with ==. Dates become padded text, as in
// "2026-06-05".
std::vector<StoredEntry> all_entries(db::Connection& conn) {
    std::vector<StoredEntry> out;
    const auto r = conn.query(
        "SELECT CDEMPRESA, CDCLIENTE, DTPREVENTR, VRPREVENTR FROM PREVENTRADA "
        "ORDER BY CDEMPRESA, CDCLIENTE, DTPREVENTR");
    for (const auto& row : r.rows) {
        const auto& d = std::get<db::Date>(row[2]);
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", d.year, d.month, d.day);
        out.push_back({std::get<std::string>(row[0]), std::get<std::string>(row[1]), date,
                       std::get<double>(row[3])});
    }
    return out;
}

// Tests name these rows by value: 5 June 2026 is ole::jun05, and company 02 has a C002 entry of 75
// on that day. Changing a row or a grant changes what they expect.
void seed_fixture(db::Connection& conn) {
    insert_companies(conn, {{"01", "Alfa Comércio Ltda"}, {"02", "Beta Indústria S.A."}});
    insert_clients(conn, sample_clients());
    insert_entries(conn, {
        {"01", "C001", {2026, 6, 5}, 100.5},  {"01", "C001", {2026, 6, 20}, 200},
        {"01", "C001", {2026, 7, 3}, 300},    {"01", "C003", {2026, 6, 5}, 50},
        {"02", "C001", {2026, 6, 10}, 999},   {"02", "C002", {2026, 6, 5}, 75},
    });
    db::add_operator(conn, "ana", "Ana Prado", ana_password);
    db::add_operator(conn, "rui", "Rui Costa", rui_password);
    db::grant(conn, "ana", "01");
    db::grant(conn, "ana", "02");
    db::grant(conn, "rui", "01");
}

void AppServerTest::SetUp() {
    BackendTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it must be tested here before
    // the connection is used.
    if (IsSkipped()) return;
    seed_fixture(conn());
    server_ = std::make_unique<ServerProcess>(database().url());
    // The test servers listen on loopback in plain HTTP; the TLS tests say otherwise.
    services::Session().WebSecurity = {"", true};
}

void AppServerTest::TearDown() {
    // The server ends before the base class cleans up the database it uses. After a skip there is
    // no server and the reset does nothing.
    server_.reset();
    BackendTest::TearDown();
}

void AppServerTest::restart_server() {
    // Without this reset the new process would start before the assignment destroyed the old one,
    // and both would run on the same database.
    server_.reset();
    server_ = std::make_unique<ServerProcess>(database().url());
}

json cliente_data_fields() {
    return json::parse(R"([{"name":"CDEMPRESA","type":"string","size":2},
                           {"name":"CDCLIENTE","type":"string","size":21},
                           {"name":"DTPREVENTR","type":"datetime"},
                           {"name":"VRPREVENTR","type":"float"}])");
}

// The values follow the order of cliente_data_fields, because a change set matches them to fields
// by position.
json entry_row(const std::string& company, const std::string& client, double date, double value) {
    return {company, client, date, value};
}

}  // namespace flx_test
