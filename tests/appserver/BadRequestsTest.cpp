// Malformed and hostile requests: each gets a clear error with the right code, nothing changes,
// and the server goes on serving.
#include <gtest/gtest.h>
#include <httplib.h>
#include "tests/appserver/AppServerFixture.h"

namespace flx_test {
namespace {

// Posts bodies written as raw text to a running server and checks that each is refused with its
// own code and leaves the stored entries alone. The helpers nest: a value goes into a row, the row
// into a change set, the change set into a request, so a case spells out only the part that is
// wrong. The main test runs its whole table against one server and compares the database with a
// single snapshot, so damage done by one case also shows in those after it. Size limits and
// unknown paths have tests of their own, since there the HTTP status matters too.
class BadRequests : public AppServerTest {};

// params_text is pasted in as it stands, so it can hold what a JSON library would not write, such
// as NaN or 1e400. Nothing is escaped: the method must need no escaping, and the caller writes any
// quotes and brackets itself.
std::string request(const std::string& method, const std::string& params_text) {
    return R"({"jsonrpc":"2.0","id":1,"method":")" + method + R"(","params":)" + params_text + "}";
}

// A change set of the dates-of-a-client table around the given change objects.
std::string set_with(const std::string& changes) {
    // Rows given to this helper must follow the field order below: company, client, date, value.
    // The sizes 2 and 21 are the limits that the overlong cases step over by one character.
    return request("SetClienteData",
                   R"([{"fields":[{"name":"CDEMPRESA","type":"string","size":2},
                                  {"name":"CDCLIENTE","type":"string","size":21},
                                  {"name":"DTPREVENTR","type":"datetime"},
                                  {"name":"VRPREVENTR","type":"float"}],
                        "changes":[)" + changes + "]}]");
}

// The value is JSON text, not a C++ value: null arrives as a null, and "\"10\"" as a string. The
// rest of the row stays the same, so only the value can be the reason for a refusal.
std::string insert_value(const std::string& value) {
    return set_with(R"({"op":"insert","new":["01","C002",46179,)" + value + "]}");
}

TEST_P(BadRequests, EachGetsAClearErrorAndChangesNothing) {
    struct Case { const char* what; std::string body; int code; };
    const std::string long_client(22, 'C');
    // A parameter of the wrong JSON type gets -32602, while a date of the right type that names no
    // acceptable day gets -32001. The dates count days from 1899-12-30: 1 is 1899-12-31, just
    // before 1900, and 2958466 is 10000-01-01, one day after the last accepted year. GetDataAux
    // takes its date as dd/mm/yyyy text, so there a badly written date is -32001 as well.
    const Case cases[] = {
        {"not JSON", "{\"jsonrpc\":\"2.0\",", -32700},
        {"NaN is not JSON", request("GetDataMes", R"(["C001","01",NaN])"), -32700},
        {"infinity is not JSON", request("GetDataMes", R"(["C001","01",Infinity])"), -32700},
        {"number beyond double", request("GetDataMes", R"(["C001","01",1e400])"), -32700},
        {"a batch", '[' + request("GetDataMes", R"(["C001","01",46178])") + ']', -32600},
        {"no method", R"({"jsonrpc":"2.0","id":1,"params":[]})", -32600},
        {"no version", R"({"id":1,"method":"GetDataMes","params":["C001","01",46178]})", -32600},
        {"no id", R"({"jsonrpc":"2.0","method":"GetDataMes","params":["C001","01",46178]})", -32600},
        {"unknown method", request("GetTudo", "[]"), -32601},
        {"named parameters", request("GetDataMes", R"({"client":"C001"})"), -32602},
        {"too few parameters", request("GetDataData", R"(["01",46174])"), -32602},
        {"too many parameters", request("GetDataCliente", R"(["01",46178,46178])"), -32602},
        {"company as a number", request("GetDataData", R"([1,46174,46203])"), -32602},
        {"date as text", request("GetDataCliente", R"(["01","46178"])"), -32602},
        {"date as a boolean", request("GetDataCliente", R"(["01",true])"), -32602},
        {"company over 2", request("GetDataData", R"(["001",46174,46203])"), -32602},
        {"client over 21", request("GetDataMes", "[\"" + long_client + R"(","01",46178])"), -32602},
        {"control character", request("GetDataMes", R"(["C0\u000001","01",46178])"), -32602},
        {"date 1e308", request("GetDataCliente", R"(["01",1e308])"), -32001},
        {"date before 1900", request("GetDataCliente", R"(["01",1])"), -32001},
        {"negative date", request("DeletaClienteData", R"(["01",-46178])"), -32001},
        {"date after 9999", request("DeletaClienteData", R"(["01",2958466])"), -32001},
        {"date text ISO", request("GetDataAux", R"(["01","2026-06-05"])"), -32001},
        {"date text no such day", request("GetDataAux", R"(["01","31/02/2026"])"), -32001},
        {"date text short", request("GetDataAux", R"(["01","5/6/2026"])"), -32001},
        {"date text with blank", request("GetDataAux", R"(["01"," 05/06/2026"])"), -32001},
        {"date text injection", request("GetDataAux", R"(["01","05/06/2026' OR '1'='1"])"), -32001},
        {"change set not an object", request("SetClienteData", "[[]]"), -32602},
        {"change set without fields", request("SetClienteData", R"([{"changes":[]}])"), -32602},
        {"field without its type", request("SetClienteData", R"([{"fields":[{"name":"CDEMPRESA"}],"changes":[]}])"), -32602},
        {"unknown origin", request("SetClienteData",
                                   R"([{"fields":[{"name":"CDEMPRESA","type":"string","size":2}],"changes":[],"origem":"outra"}])"),
         -32602},
        {"unknown operation", set_with(R"({"op":"upsert","new":["01","C002",46179,5]})"), -32602},
        {"update without original", set_with(R"({"op":"update","new":["01","C001",46178,5]})"), -32602},
        {"delete without original", set_with(R"({"op":"delete"})"), -32602},
        {"row shorter than fields", set_with(R"({"op":"insert","new":["01","C002",46179]})"), -32602},
        {"entry without value", insert_value("null"), -32602},
        {"value as text", insert_value("\"10\""), -32602},
        {"value 1e308", insert_value("1e308"), -32602},
        {"value -1e308", insert_value("-1e308"), -32602},
        {"value beyond the column", insert_value("1e13"), -32602},
        {"date of a row before 1900", set_with(R"({"op":"insert","new":["01","C002",-1,5]})"), -32001},
        {"client over 21 in a row",
         set_with(R"({"op":"insert","new":["01",")" + long_client + R"(",46179,5]})"), -32602},
        {"bad row after good ones",
         set_with(R"({"op":"insert","new":["01","C002",46179,5]},
                     {"op":"insert","new":["01","C002",46180,5]},
                     {"op":"insert","new":["01","C002","hoje",5]})"), -32602},
    };
    const auto before = all_entries(conn());
    for (const auto& c : cases) {
        const Reply r = post_raw(port(), c.body);
        // A refused call still travels as HTTP 200, with the error inside the body. These two
        // checks are ASSERTs because the lines after them read that error member.
        ASSERT_EQ(r.status, 200) << c.what << ": " << r.body;
        ASSERT_TRUE(r.message.contains("error")) << c.what << ": " << r.body;
        EXPECT_EQ(r.error_code(), c.code) << c.what << ": " << r.body;
        EXPECT_FALSE(r.error_text().empty()) << c.what;
        // Checked after each case, so the failure message names the body that changed something.
        // For the last case it shows that the two good rows ahead of the bad one were not kept.
        EXPECT_EQ(all_entries(conn()), before) << c.what;
    }
    // The same server process has now taken every bad body and must still answer a good call.
    EXPECT_TRUE(call("GetDataMes", {"C001", "01", ole::jun05}).ok());
}

TEST_P(BadRequests, ChangeSetsAndBodiesOverTheirCapsAreRefused) {
    std::string changes;
    // The bound is inclusive, so this makes 10001 changes, dated 40000 to 50000. The dates all
    // differ and the rows are well formed, which leaves their number as the only ground for
    // refusal.
    for (int i = 0; i <= 10000; ++i)
        changes += (i ? "," : "") + std::string(R"({"op":"insert","new":["01","C002",)") +
                   std::to_string(40000 + i) + ",1]}";
    const Reply too_many = post_raw(port(), set_with(changes));
    EXPECT_EQ(too_many.error_code(), -32602) << too_many.body;

    // 9 << 20 is 9437184 characters, or 9 MiB. Unlike the refusals above, this one shows in the
    // HTTP status, 413, and the body still carries a JSON-RPC error.
    const std::string huge = request("GetDataAux", "[\"01\",\"" + std::string(9 << 20, 'x') + "\"]");
    const Reply too_big = post_raw(port(), huge);
    EXPECT_EQ(too_big.status, 413);
    EXPECT_EQ(too_big.error_code(), -32600);
    EXPECT_EQ(call("GetDataCliente", {"02", ole::jun05}).result()["rows"].size(), 1u);
    // Six is the number of entries each test starts with, so neither oversized request stored
    // anything.
    EXPECT_EQ(all_entries(conn()).size(), 6u);
}

TEST_P(BadRequests, OtherPathsAreNotFound) {
    httplib::Client client("127.0.0.1", port());
    // With a login sent on each call, the 404 answers are about the path or the verb and not about
    // missing credentials. The last call uses the right path, but with GET instead of POST.
    client.set_basic_auth("ana", ana_password);
    EXPECT_EQ(client.Post("/rpc/FLX00900.rdmOutro", "{}", "application/json")->status, 404);
    EXPECT_EQ(client.Post("/", "{}", "application/json")->status, 404);
    EXPECT_EQ(client.Get("/rpc/FLX00900.rdmPrevEntrada")->status, 404);
}

FLX_INSTANTIATE_BACKENDS(BadRequests);

}  // namespace
}  // namespace flx_test
