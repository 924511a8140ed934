// Who may call: Basic credentials checked against OPERADOR, and every company a call names or a
// change set touches granted to the operator. Passwords never appear in the server's output.
#include <gtest/gtest.h>
#include <httplib.h>
#include "tests/appserver/AppServerFixture.h"

namespace flx_test {
namespace {

// Checks over HTTP that the server refuses callers with bad credentials and operators without the
// company, and that refused calls leave the stored entries unchanged. The two refusals look
// different: credentials fail with HTTP status 401 and code -32009, a company with status 200 and
// code -32003 in the reply's error. Tests that expect no change take all_entries before and after
// and compare the two. They rely on the fixture's grants, where "ana" has companies 01 and 02 and
// "rui" only 01.
class Access : public AppServerTest {};

const std::string refused_company = "Empresa não relacionada ao operador logado.";

// The outer array is the call's parameter list, whose single parameter is the change set. The
// fields are in the order entry_row writes its values.
json entry_fields_set(const std::vector<json>& changes) {
    json set = json::object();
    set["fields"] = cliente_data_fields();
    set["changes"] = changes;
    return json::array({set});
}

// Refused with a code of its own, and the text a peer reading only the text has always shown.
TEST_P(Access, MissingOrWrongCredentialsGetOnly401WithTheRefusalsCode) {
    struct Case { const char* what; std::string user, password; };
    // An empty user makes post_raw send no Authorization header at all, while the empty password
    // case does send one, for a known operator.
    const Case cases[] = {
        {"no credentials", "", ""},
        {"wrong password", "ana", "senha-errada"},
        {"another operator's password", "ana", rui_password},
        {"unknown operator", "ninguem", ana_password},
        {"empty password", "ana", ""},
    };
    for (const auto& c : cases) {
        const Reply r = call("GetDataMes", {"C001", "01", ole::jun05}, c.user, c.password);
        EXPECT_EQ(r.status, 401) << c.what;
        ASSERT_TRUE(r.message.contains("error")) << c.what << ": " << r.body;
        EXPECT_EQ(r.error_code(), -32009) << c.what;
        EXPECT_EQ(r.error_text(), "Operador ou senha inválidos.") << c.what;
        EXPECT_FALSE(r.message.contains("result")) << c.what;
    }
    // Uses its own client because post_raw can only send well-formed credentials, and its Reply
    // does not keep the response headers checked below.
    httplib::Client client("127.0.0.1", port());
    const httplib::Headers malformed = {{"Authorization", "Basic ###"}};
    const auto res = client.Post("/rpc/FLX00900.rdmPrevEntrada", malformed, "{}", "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 401);
    EXPECT_EQ(res->get_header_value("WWW-Authenticate"), "Basic realm=\"flx-appserver\"");
    EXPECT_EQ(json::parse(res->body)["error"]["code"], -32009);
    // A refused call changes nothing.
    const auto before = all_entries(conn());
    EXPECT_EQ(call("DeletaClienteData", {"01", ole::jun05}, "ana", "x").status, 401);
    EXPECT_EQ(all_entries(conn()), before);
}

TEST_P(Access, AnOperatorWithoutTheCompanyIsRefusedByEveryMethod) {
    // This is the seeded entry of company 02, so the delete below names a row that exists and
    // would show in the comparison if it were applied.
    const json foreign_entry = entry_row("02", "C002", ole::jun05, 75);
    const json date_fields = json::parse(R"([{"name":"CDEMPRESA","type":"string","size":2},
                                             {"name":"DTPREVENTR","type":"datetime"}])");
    json date_set = json::object();
    date_set["fields"] = date_fields;
    // The explicit vector keeps "changes" a JSON array even with a single change; nested braces
    // alone can be read as an object or as a copy of the element.
    date_set["changes"] = std::vector<json>{{{"op", "delete"}, {"old", {"02", ole::jun05}}}};
    const json client_fields = json::parse(R"([
        {"name":"NRINSJURCLIE","type":"string","size":20}, {"name":"NMRAZSOCCLIE","type":"string","size":50},
        {"name":"CDCLIENTE","type":"string","size":21}, {"name":"IDTPIJURCLIE","type":"string","size":1},
        {"name":"CDEMPRESA","type":"string","size":2}])");
    json client_set = json::object();
    client_set["fields"] = client_fields;
    client_set["changes"] = std::vector<json>{
        {{"op", "insert"}, {"new", {"04252011000110", "Lojas Gama Ltda", "C002", "J", "02"}}}};
    // The company stands in different places: first parameter, second parameter, or a column of a
    // changed row, which in client_set is the last one. A method added to the server needs a line
    // here to be covered.
    const std::pair<const char*, json> calls[] = {
        {"GetClienteCliente", {"02", ole::jun01, ole::jun30}},
        {"GetDataData", {"02", ole::jun01, ole::jun30}},
        {"GetClienteData", {"02", "C001", ole::jun30, ole::jun01}},
        {"GetDataCliente", {"02", ole::jun05}},
        {"GetClienteMes", {"C001", "02", ole::jun01, ole::jun30}},
        {"GetDataMes", {"C001", "02", ole::jun10}},
        {"GetDataAux", {"02", "05/06/2026"}},
        {"SetClienteCliente", json::array({client_set})},
        {"SetClienteData", entry_fields_set({{{"op", "delete"}, {"old", foreign_entry}}})},
        {"SetDataData", json::array({date_set})},
        {"SetDataCliente", entry_fields_set({{{"op", "insert"}, {"new", entry_row("02", "C003", ole::jun05, 1)}}})},
        {"DeletaDataCliente", {"02", "C001", ole::jun01, ole::jun30}},
        {"DeletaClienteData", {"02", ole::jun05}},
    };
    const auto before = all_entries(conn());
    for (const auto& [method, params] : calls) {
        const Reply r = call(method, params, "rui", rui_password);
        ASSERT_EQ(r.status, 200) << method;
        EXPECT_EQ(r.error_code(), -32003) << method << ": " << r.body;
        EXPECT_EQ(r.error_text(), refused_company) << method;
    }
    // Compared before the loop below, whose calls run as "ana" and may change the table.
    EXPECT_EQ(all_entries(conn()), before);
    // The same calls are well formed: an operator who has the company is not refused.
    for (const auto& [method, params] : calls) {
        // Other errors are accepted, since earlier calls may have changed the data. `ok()` goes
        // first because error_code() throws when the reply has no error.
        const Reply r = call(method, params);
        EXPECT_TRUE(r.ok() || r.error_code() != -32003) << method << ": " << r.body;
    }
}

// The foreign row sits between two rows that "rui" may write, so applying rows up to the refusal,
// or skipping only the refused one, would both change the table. The update's old values match the
// seeded entry.
TEST_P(Access, OneForeignRowAmongAllowedOnesAppliesNothing) {
    const auto before = all_entries(conn());
    const Reply r = call("SetClienteData",
                         entry_fields_set({
                             {{"op", "insert"}, {"new", entry_row("01", "C002", ole::jun06, 5)}},
                             {{"op", "update"}, {"old", entry_row("02", "C002", ole::jun05, 75)},
                                                {"new", entry_row("02", "C002", ole::jun05, 1)}},
                             {{"op", "insert"}, {"new", entry_row("01", "C002", ole::jun10, 5)}},
                         }),
                         "rui", rui_password);
    EXPECT_EQ(r.error_code(), -32003) << r.body;
    EXPECT_EQ(all_entries(conn()), before);
}

TEST_P(Access, PasswordsAppearInNoOutputOfTheServer) {
    // Each round takes different paths through the server: an accepted call, a wrong password, a
    // refused company, an insert for a company, client and day already seeded, and a body that is
    // not JSON.
    for (int i = 0; i < 3; ++i) {
        call("GetDataMes", {"C001", "01", ole::jun05});
        call("GetDataMes", {"C001", "01", ole::jun05}, "ana", "tentativa-" + ana_password);
        call("GetDataMes", {"C001", "02", ole::jun05}, "rui", rui_password);
        call("SetClienteData", entry_fields_set({{{"op", "insert"}, {"new", entry_row("01", "C001", ole::jun05, 1)}}}));
        post_raw(port(), "not json", "ana", ana_password);
    }
    server().stop();
    const std::string out = server().output();
    // Shows that output was captured at all; on an empty text the searches below would pass
    // without proving anything.
    EXPECT_NE(out.find("listening on"), std::string::npos);
    // The wrong password was "tentativa-" plus the real one, so its prefix alone reveals a
    // rejected password written to the output.
    for (const std::string& secret : {ana_password, rui_password, std::string("tentativa-")})
        EXPECT_EQ(out.find(secret), std::string::npos) << out;
}

// A TEST_P body runs only through an instantiation; this one repeats the tests for each database
// backend.
FLX_INSTANTIATE_BACKENDS(Access);

}  // namespace
}  // namespace flx_test
