// Requests no honest workstation sends: each gets its clear refusal at once, nothing of the
// forecast changes, and the server goes on serving the next honest call.
#include <gtest/gtest.h>
#include <fstream>
#include <set>
#include <thread>
#include "tests/appserver/AppServerFixture.h"
#include "tests/appserver/RawHttp.h"

namespace flx_test {
namespace {

// Sends a running server raw requests that are malformed, oversized, deeply nested or slow, and
// checks the statuses and error codes that come back. Requests are built as plain text and go out
// over a raw connection or through the fixture's posting helpers, so each test controls the exact
// bytes. Tests whose requests could alter entries compare the whole entries table before and
// after. Most end with an ordinary read call, which shows that the server outlived what came
// before. One test starts a second server with short time limits on the same database, and another
// watches the server process's resident memory.
class HostileHttp : public AppServerTest {
protected:
    std::string ana() const { return basic_auth_line("ana", ana_password); }
    // An EXPECT, not an ASSERT, so a failure here is recorded and the calling test carries on.
    void expect_still_serving() {
        const Reply r = call("GetDataMes", {"C001", "01", ole::jun05});
        EXPECT_TRUE(r.ok()) << r.body;
    }
};

// The same call as in expect_still_serving, as raw text: 46178 is ole::jun05. Being valid by
// itself, it leaves the head around it as the reason for a refusal.
const std::string good_call = R"({"jsonrpc":"2.0","id":1,"method":"GetDataMes","params":["C001","01",46178]})";

// nested(3) gives "[[[]]]". The brackets balance, so the text is valid JSON and only its depth can
// be objected to.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Each line passed in must bring its own CRLF: the one added at the end is the blank line that
// closes the head.
std::string head(const std::string& lines) {
    return "POST /rpc/FLX00900.rdmPrevEntrada HTTP/1.1\r\nHost: 127.0.0.1\r\n" + lines + "\r\n";
}

long resident_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    // The line reads like "VmRSS:   12345 kB"; stol skips the leading blanks and stops at the
    // unit.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

TEST_P(HostileHttp, MalformedHeadsAreRefusedAndTheConnectionClosed) {
    struct Case { const char* what; std::string bytes; int status; };
    const std::string auth = ana();
    const std::string json_type = "Content-Type: application/json\r\n";
    const std::string body = good_call;
    const std::string n = std::to_string(body.size());
    std::string many_fields;
    // These 150 fields take only 2,290 bytes, so this case is about the number of fields; the
    // X-Big case further down is about size, with one field of 20,000 characters.
    for (int i = 0; i < 150; ++i) many_fields += "X-Field-" + std::to_string(i) + ": 1\r\n";
    // The cases without a login expect 413 or 415 and not 401, so length and content type must be
    // judged before the credentials. The two over-length cases send no body at all: the refusal
    // has to come from the head alone.
    const Case cases[] = {
        {"length and chunked", head(auth + json_type + "Content-Length: " + n +
                                    "\r\nTransfer-Encoding: chunked\r\n") + body, 400},
        {"chunked and length", head(auth + json_type + "Transfer-Encoding: chunked\r\nContent-Length: " +
                                    n + "\r\n") + body, 400},
        {"two different lengths", head(auth + json_type + "Content-Length: " + n +
                                       "\r\nContent-Length: 3\r\n") + body, 400},
        {"the same length twice", head(auth + json_type + "Content-Length: " + n +
                                       "\r\nContent-Length: " + n + "\r\n") + body, 400},
        {"a list of lengths", head(auth + json_type + "Content-Length: " + n + ", " + n + "\r\n") + body, 400},
        {"length with a sign", head(auth + json_type + "Content-Length: +" + n + "\r\n") + body, 400},
        {"length and junk", head(auth + json_type + "Content-Length: " + n + " junk\r\n") + body, 400},
        {"gzip transfer coding", head(auth + json_type + "Transfer-Encoding: gzip\r\n") + body, 400},
        {"length over the cap", head(auth + json_type + "Content-Length: 9000000\r\n"), 413},
        {"length over the cap, no login", head(json_type + "Content-Length: 9000000\r\n"), 413},
        {"a form body", rpc_post(body, auth, "application/x-www-form-urlencoded"), 415},
        {"a text body", rpc_post(body, auth, "text/plain"), 415},
        {"a gzip body", rpc_post(body, auth + "Content-Encoding: gzip\r\n"), 415},
        {"a gzip body, no login", rpc_post(body, "Content-Encoding: gzip\r\n"), 415},
        {"too many fields", rpc_post(body, auth + many_fields), 431},
        {"a head over its size", rpc_post(body, auth + "X-Big: " + std::string(20000, 'x') + "\r\n"), 431},
        {"a long path", "POST /rpc/" + std::string(2000, 'p') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
        {"not HTTP", "HELLO THERE\r\n\r\n", 400},
    };
    const auto before = all_entries(conn());
    for (const auto& c : cases) {
        // A connection per case, since the server is expected to close it after the refusal.
        RawConnection raw(port());
        raw.send(c.bytes);
        const std::string reply = raw.read_all(std::chrono::seconds(10));
        const auto got = statuses(reply);
        ASSERT_FALSE(got.empty()) << c.what;
        EXPECT_EQ(got.front(), c.status) << c.what << ": " << reply;
        EXPECT_TRUE(raw.closed_within(std::chrono::seconds(5))) << c.what;
        // Only the status is checked for a 400; the other refusals must also carry a JSON error.
        // Parsing without exceptions turns a bad body into a failed expectation that prints the
        // reply.
        if (c.status != 400) {
            const json message = json::parse(first_body(reply), nullptr, false);
            EXPECT_TRUE(message.contains("error")) << c.what << ": " << reply;
        }
    }
    EXPECT_EQ(all_entries(conn()), before);
    expect_still_serving();
}

TEST_P(HostileHttp, PipelinedCallsAreEachAnsweredInTheirOrder) {
    std::string calls;
    for (int id = 1; id <= 10; ++id)
        calls += rpc_post(R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
                              R"(,"method":"GetDataMes","params":["C001","01",46178]})",
                          ana());
    RawConnection raw(port());
    ASSERT_TRUE(raw.send(calls));
    const std::string replies = raw.read_replies(10);
    ASSERT_EQ(statuses(replies), std::vector<int>(10, 200)) << replies;
    std::size_t at = 0;
    for (int id = 1; id <= 10; ++id) {
        // Searching on from the previous match is what checks the order: a reply that came too
        // early lies behind `at` and is not found. The comma after the number keeps id 1 from
        // matching id 10.
        at = replies.find("\"id\":" + std::to_string(id) + ",", at);
        ASSERT_NE(at, std::string::npos) << "reply " << id << " missing or out of order";
    }
}

// A reply far larger than a socket takes at once, to a client that reads it only later: what the
// first write leaves goes on from where it stopped, and the packet arrives whole.
TEST_P(HostileHttp, AReplyLargerThanTheSocketTakesArrivesWhole) {
    constexpr int clients = 100000;
    // `name` is a piece of SQL, a quoted run of 40 letters and a concatenation operator, completed
    // by the row number in either statement below.
    const std::string n = std::to_string(clients), name = "'" + std::string(40, 'N') + "' || ";
    if (conn().backend() == db::Backend::PostgreSQL) {
        conn().execute("INSERT INTO CLIENTE SELECT 'L' || i, lpad(i::text, 14, '0'), " + name +
                       "i, 'Cliente', 'J' FROM generate_series(1, " + n + ") i");
    } else {
        // Thirteen zeros before the number always leave at least 14 characters, of which the last
        // 14 are kept: 1 becomes 00000000000001, as lpad gives in the other branch.
        conn().execute("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < " + n + ") "
                       "INSERT INTO CLIENTE SELECT 'L' || I, substr('0000000000000' || I, -14), " + name +
                       "I, 'Cliente', 'J' FROM N");
    }
    // One entry per seeded client, dated inside the range asked for below: 46174 to 46203 is 1 to
    // 30 June 2026.
    conn().execute("INSERT INTO PREVENTRADA SELECT '02', CDCLIENTE, '2026-06-15', 1 FROM CLIENTE WHERE CDCLIENTE LIKE 'L%'");
    RawConnection raw(port());
    ASSERT_TRUE(raw.send(rpc_post(R"({"jsonrpc":"2.0","id":7,"method":"GetClienteCliente","params":["02",46174,46203]})",
                                  ana())));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the server meets a full socket
    const std::string reply = raw.read_replies(1, std::chrono::seconds(60));
    ASSERT_EQ(statuses(reply), std::vector<int>{200});
    const json message = json::parse(first_body(reply), nullptr, false);
    ASSERT_TRUE(message.contains("result")) << reply.substr(0, 300);
    EXPECT_EQ(message["id"], 7);
    // A set, so a client sent twice counts once; reaching the full count means that every seeded
    // client arrived. Clients of the fixture itself do not start with L and are left out.
    std::set<std::string> seeded;
    for (const json& row : message["result"]["rows"]) {
        ASSERT_EQ(row.size(), 5u) << row.dump();
        const std::string client = row[2].get<std::string>();
        if (client[0] == 'L') seeded.insert(client);
    }
    EXPECT_EQ(seeded.size(), static_cast<std::size_t>(clients));
    expect_still_serving();
}

TEST_P(HostileHttp, DeepNestingIsRefusedWithoutBuildingIt) {
    const std::string deep = nested(200000);
    // The nest stands in a different place each time: the id, the protocol version and the fields
    // of a change set. Each body is about 400,000 bytes long.
    const std::string bodies[] = {
        R"({"jsonrpc":"2.0","id":)" + deep + R"(,"method":"GetDataMes","params":["C001","01",46178]})",
        R"({"jsonrpc":)" + deep + R"(,"id":1,"method":"GetDataMes","params":["C001","01",46178]})",
        R"({"jsonrpc":"2.0","id":1,"method":"SetClienteData","params":[{"fields":)" + deep +
            R"(,"changes":[]}]})",
    };
    for (const auto& body : bodies) {
        const Reply with_login = post_raw(port(), body);
        ASSERT_EQ(with_login.status, 200) << with_login.body;
        EXPECT_EQ(with_login.error_code(), -32600) << with_login.body;
        // Without credentials the same body gets 401, so the login is settled before the nesting
        // is reported.
        EXPECT_EQ(post_raw(port(), body, "").status, 401);
    }
    // What the protocol itself needs, a change set six levels deep, still goes through.
    json set = {{"fields", cliente_data_fields()},
                {"changes", {{{"op", "insert"}, {"new", entry_row("01", "C002", ole::jun06, 5)}}}}};
    EXPECT_TRUE(call("SetClienteData", json::array({set})).ok());
    expect_still_serving();
}

TEST_P(HostileHttp, AKeyTwiceInOneObjectIsRefused) {
    const auto before = all_entries(conn());
    // A parser that keeps the last of two equal keys would run the second method here, which is
    // why the stored entries are compared afterwards.
    const Reply r = post_raw(port(), R"({"jsonrpc":"2.0","id":1,"method":"GetDataCliente",)"
                                     R"("params":["01",46178],"method":"DeletaClienteData"})");
    EXPECT_EQ(r.error_code(), -32600) << r.body;
    // Here the repeated key is inside the change set, so looking at the outermost object alone
    // would miss it.
    const Reply nested_twice = post_raw(port(), R"({"jsonrpc":"2.0","id":1,"method":"SetClienteData",)"
                                                R"("params":[{"fields":[],"changes":[],"changes":[]}]})");
    EXPECT_EQ(nested_twice.error_code(), -32600) << nested_twice.body;
    EXPECT_EQ(all_entries(conn()), before);
}

TEST_P(HostileHttp, SilentAndSlowClientsHoldNothingAndAreCutOff) {
    // A server of its own, so that the two-second limits and the two threads do not touch the
    // fixture's server.
    ServerProcess strict(database().url(), {"--request-seconds", "2", "--idle-seconds", "2", "--threads", "2"});
    std::vector<std::unique_ptr<RawConnection>> silent;
    for (int i = 0; i < 200; ++i) silent.push_back(std::make_unique<RawConnection>(strict.port()));
    RawConnection slow(strict.port());
    const std::string call_text = rpc_post(good_call, ana());
    // One byte at a time: each read is quick, but the request never arrives whole in time.
    bool cut_off = false;
    for (std::size_t i = 0; i < call_text.size() && !cut_off; ++i) {
        // Either a failed send or a close seen within 250 ms counts as cut off. At that pace the
        // two-second limit falls after about eight bytes, long before the request is complete.
        cut_off = !slow.send(call_text.substr(i, 1)) || slow.closed_within(std::chrono::milliseconds(250));
        // After the third byte at most about 0.75 s has gone into waiting, so the slow request is
        // still within its limit when the fresh call is made.
        if (i == 2) {
            // Two workers, two hundred silent connections and a slow one: a fresh call is
            // answered all the same.
            EXPECT_TRUE(flx_test::call(strict.port(), "GetDataMes", {"C001", "01", ole::jun05}).ok());
        }
    }
    EXPECT_TRUE(cut_off) << "a client sending one byte at a time kept its connection";
    EXPECT_TRUE(silent.front()->closed_within(std::chrono::seconds(5)));
    EXPECT_TRUE(flx_test::call(strict.port(), "GetDataMes", {"C001", "01", ole::jun05}).ok());
}

TEST_P(HostileHttp, HostileHeadsAndBodiesLeaveNoMemoryBehind) {
    const pid_t pid = server().pid();
    // An ordinary call first, so that memory taken on first use is already in the starting figure.
    expect_still_serving();
    const long start = resident_kib(pid);
    std::string headers;
    // About 2 MB of very short header lines.
    for (int i = 0; i < 200000; ++i) headers += "X: " + std::to_string(i) + "\r\n";
    const std::string deep_call = R"({"jsonrpc":"2.0","id":)" + nested(200000) + "}";
    std::vector<std::thread> clients;
    for (int i = 0; i < 20; ++i) {
        // `i` is captured by value because the loop changes it while the threads run; the rest is
        // captured by reference and outlives them, as they are joined below.
        clients.emplace_back([&, i] {
            RawConnection raw(port());
            // The results of the sends are ignored: the server may refuse and close before it has
            // taken everything.
            if (i % 3 == 0) raw.send(head(headers));
            else if (i % 3 == 1) raw.send(rpc_post(deep_call, ana()));
            else raw.send(rpc_post(std::string(1 << 20, '\x1f'), ana() + "Content-Encoding: gzip\r\n"));
            raw.read_replies(1, std::chrono::seconds(20));
        });
    }
    for (auto& c : clients) c.join();
    expect_still_serving();
#ifdef __SANITIZE_ADDRESS__
    // The address sanitizer keeps freed memory in quarantine: resident size says nothing there.
    (void)start;
#else
    const long end = resident_kib(pid);
    // The limit is 10 MiB. The twenty clients offer about 23.7 MB between them (seven large heads,
    // seven deep calls, six bodies of 1 MiB), so keeping all of it would show.
    EXPECT_LT(end - start, 10 * 1024) << "resident memory grew from " << start << " KiB to " << end;
#endif
}

// The TEST_P bodies run only through an instantiation such as this one, with the backend as their
// parameter.
FLX_INSTANTIATE_BACKENDS(HostileHttp);

}  // namespace
}  // namespace flx_test
