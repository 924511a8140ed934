// The application server's request reader and dispatcher on untrusted request bodies, against an
// in-memory SQLite database that every input finds the same: the reply is always a
// well-formed JSON-RPC reply, never a crash, and never the catch-all server error, which would
// mean that an input reached the database unchecked; a refused call changes nothing, and no call
// changes the entries of a company the operator was not granted.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "appserver/JsonShape.h"
#include "appserver/RpcError.h"
#include "appserver/Rpc.h"
#include "db/Database.h"
#include "db/Operators.h"
#include "db/Schema.h"
#include "fuzz/Check.h"

namespace {

using nlohmann::json;

// Two companies, of which the operator may use the first, two clients and a few entries: the
// same database before every input, so that an input does the same wherever it runs.
std::unique_ptr<db::Connection> FreshDatabase() {
    auto c = db::connect("sqlite::memory:", db::Open::Create);
    db::create_schema(*c);
    db::Transaction t(*c);
    c->execute("INSERT INTO EMPRESA VALUES ('01', 'Primeira'), ('02', 'Segunda')");
    c->execute("INSERT INTO CLIENTE VALUES ('C1', '11144477735', 'Cliente Um', 'Um', 'F'),"
               " ('C2', '11222333000181', 'Cliente Dois', 'Dois', 'J')");
    c->execute("INSERT INTO OPERADOR VALUES ('FUZZ', 'Operador', 'no password')");
    db::grant(*c, "FUZZ", "01");
    c->execute("INSERT INTO PREVENTRADA VALUES ('01', 'C1', '2027-01-01', 10.5),"
               " ('01', 'C2', '2027-01-01', 20), ('01', 'C1', '2027-01-15', 30),"
               " ('02', 'C1', '2027-01-01', 40)");
    t.commit();
    return c;
}

// Rows written, changed or removed on this connection so far, rolled back or not. An input that
// leaves it as it was changed nothing, and the database can serve the next input as it is; any
// other gets a fresh database afterwards, since the history it wrote cannot be removed.
double RowsTouched(db::Connection& conn) {
    return std::get<double>(conn.query("SELECT total_changes()").rows.at(0).at(0));
}

using Rows = std::vector<std::vector<db::Value>>;

Rows Entries(db::Connection& conn, const char* company_filter) {
    return conn.query(std::string("SELECT CDEMPRESA, CDCLIENTE, DTPREVENTR, VRPREVENTR FROM PREVENTRADA ") +
                      company_filter + " ORDER BY CDEMPRESA, CDCLIENTE, DTPREVENTR")
        .rows;
}

bool KnownCode(int code) {
    namespace c = appserver::code;
    const int codes[] = {c::parse_error, c::invalid_request, c::method_not_found, c::invalid_params,
                         c::rule_refused, c::conflict, c::company_not_granted};
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

// The id the reply must carry: the request's own when it gave a usable one.
json ExpectedId(const std::string& body) {
    const json request = json::parse(body, nullptr, false);
    if (!request.is_object() || !request.contains("id")) return nullptr;
    const json& id = request["id"];
    return id.is_string() || id.is_number() ? id : json();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    static std::unique_ptr<db::Connection> database = FreshDatabase();
    db::Connection& conn = *database;
    static const Rows initial = Entries(conn, "");
    static const Rows not_granted = Entries(conn, "WHERE CDEMPRESA = '02'");
    const double touched = RowsTouched(conn);
    const appserver::CallContext ctx(conn, "FUZZ");

    // Both ways of reading a body read it alike (a dump tells integers from floating numbers).
    json fast, whole;
    const auto shape = appserver::read_json(body, fast);
    FUZZ_CHECK(shape == appserver::read_json_whole(body, whole), "the two readers disagree on the body's shape");
    FUZZ_CHECK(shape != appserver::JsonShape::ok || fast.dump(-1, ' ', false, json::error_handler_t::replace) ==
                                                        whole.dump(-1, ' ', false, json::error_handler_t::replace),
               "the two readers read different values");

    const std::string text = appserver::handle_request(body, ctx).text;
    const json reply = json::parse(text, nullptr, false);
    FUZZ_CHECK(reply.is_object() && reply.value("jsonrpc", json()) == "2.0", "reply is not JSON-RPC 2.0");
    // A body refused as no request before it is read (a key named twice, say) has no id to give.
    const bool unread = reply.contains("error") && reply["error"].value("code", 0) == appserver::code::invalid_request;
    FUZZ_CHECK(reply.contains("id") && (reply["id"] == ExpectedId(body) || (unread && reply["id"].is_null())),
               "reply does not carry the request's id");
    FUZZ_CHECK(reply.contains("result") != reply.contains("error"), "reply needs exactly one of result and error");
    FUZZ_CHECK(reply.size() == 3, "reply has members of its own");
    if (reply.contains("error")) {
        const json& error = reply["error"];
        FUZZ_CHECK(error.is_object() && error.size() == 2, "error is not a code and a message");
        FUZZ_CHECK(error.contains("code") && error["code"].is_number_integer(), "error code is not an integer");
        FUZZ_CHECK(error.contains("message") && error["message"].is_string() &&
                       !error["message"].get_ref<const std::string&>().empty(),
                   "error message is not a text");
        FUZZ_CHECK(KnownCode(error["code"].get<int>()), "unchecked input ended in a server error");
        FUZZ_CHECK(Entries(conn, "") == initial, "a refused call changed entries");
    }
    FUZZ_CHECK(Entries(conn, "WHERE CDEMPRESA = '02'") == not_granted, "entries of a company not granted changed");
    if (RowsTouched(conn) != touched) database = FreshDatabase();
    return 0;
}
