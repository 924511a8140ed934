// The server stopped while it takes or applies a large change set: SIGTERM lets the call finish
// and answer; SIGKILL leaves the change set wholly there or wholly absent after a restart.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <chrono>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include "tests/appserver/AppServerFixture.h"

namespace flx_test {
namespace {

class Crash : public AppServerTest {};

constexpr int set_rows = 5000;

json large_set(const std::string& client) {
    std::vector<json> changes;
    for (int i = 0; i < set_rows; ++i)
        changes.push_back({{"op", "insert"}, {"new", entry_row("01", client, 40000 + i, 1 + i)}});
    json set = json::object();
    set["fields"] = cliente_data_fields();
    set["changes"] = changes;
    return json::array({set});
}

std::string request_text(const std::string& method, const json& params) {
    return json{{"jsonrpc", "2.0"}, {"id", 7}, {"method", method}, {"params", params}}.dump();
}

long long entries_of(db::Connection& conn, const std::string& client) {
    const auto r = conn.query("SELECT COUNT(*) FROM PREVENTRADA WHERE CDEMPRESA = '01' AND CDCLIENTE = :C",
                              {{"C", client}});
    return static_cast<long long>(std::get<double>(r.rows.at(0).at(0)));
}

std::string base64(const std::string& in) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < in.size(); i += 3) {
        unsigned n = static_cast<unsigned char>(in[i]) << 16;
        if (i + 1 < in.size()) n |= static_cast<unsigned char>(in[i + 1]) << 8;
        if (i + 2 < in.size()) n |= static_cast<unsigned char>(in[i + 2]);
        out += digits[n >> 18 & 63];
        out += digits[n >> 12 & 63];
        out += i + 1 < in.size() ? digits[n >> 6 & 63] : '=';
        out += i + 2 < in.size() ? digits[n & 63] : '=';
    }
    return out;
}

// A call written on a socket by hand, so that the test knows when the server has taken it: the
// request asks to be told to go on (Expect: 100-continue) before it sends its body.
class HandSentCall {
public:
    HandSentCall(int port, std::string body) : body_(std::move(body)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const timeval timeout{120, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            throw std::runtime_error("cannot connect");
        send_all("POST /rpc/FLX00900.rdmPrevEntrada HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                 "Authorization: Basic " + base64("ana:" + ana_password) + "\r\n"
                 "Content-Type: application/json\r\nContent-Length: " + std::to_string(body_.size()) +
                 "\r\nExpect: 100-continue\r\n\r\n");
        if (read_head().find(" 100 ") == std::string::npos)
            throw std::runtime_error("the server did not ask for the body");
    }
    ~HandSentCall() { close(fd_); }

    // Sends the next `bytes` of the body, or all that is left.
    void send_body(std::size_t bytes = std::string::npos) {
        const std::size_t n = std::min(bytes, body_.size() - sent_);
        send_all(body_.substr(sent_, n));
        sent_ += n;
    }

    Reply reply() {
        Reply reply;
        const std::string head = read_head();
        if (head.empty()) return reply;
        reply.status = std::stoi(head.substr(head.find(' ') + 1));
        const auto length_at = head.find("Content-Length: ");
        const std::size_t length =
            length_at == std::string::npos ? 0 : std::stoul(head.substr(length_at + 16));
        while (buffer_.size() < length && fill()) {}
        reply.body = buffer_.substr(0, length);
        reply.message = json::parse(reply.body, nullptr, false);
        if (reply.message.is_discarded()) reply.message = nullptr;
        return reply;
    }

private:
    void send_all(const std::string& data) {
        for (std::size_t at = 0; at < data.size();) {
            const ssize_t n = ::send(fd_, data.data() + at, data.size() - at, MSG_NOSIGNAL);
            if (n <= 0) throw std::runtime_error("send failed");
            at += static_cast<std::size_t>(n);
        }
    }
    bool fill() {
        char chunk[4096];
        const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
    // The next status line and headers; empty when the connection ends first.
    std::string read_head() {
        std::size_t end;
        while ((end = buffer_.find("\r\n\r\n")) == std::string::npos)
            if (!fill()) return {};
        std::string head = buffer_.substr(0, end);
        buffer_.erase(0, end + 4);
        return head;
    }

    int fd_ = -1;
    std::string body_;
    std::size_t sent_ = 0;
    std::string buffer_;
};

// Whether a new connection to the port is refused, tried for a while.
bool becomes_refused(int port) {
    for (int i = 0; i < 3000; ++i) {
        httplib::Client probe("127.0.0.1", port);
        probe.set_connection_timeout(1, 0);
        if (!probe.Options("/rpc/FLX00900.rdmPrevEntrada")) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_P(Crash, AKilledServerLeavesAChangeSetWhollyThereOrWhollyAbsent) {
    // How long one whole set takes here, so that the kills land while sets are being applied.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(call("SetClienteData", large_set("C002")).ok());
    const auto full = std::chrono::steady_clock::now() - start;

    constexpr int trials = 6;
    const std::string clients[trials] = {"C001", "C003", "C001", "C003", "C001", "C003"};
    for (int t = 0; t < trials; ++t) {
        conn().execute("DELETE FROM PREVENTRADA WHERE CDEMPRESA = '01' AND CDCLIENTE = :C", {{"C", clients[t]}});
        {
            HandSentCall sent(port(), request_text("SetClienteData", large_set(clients[t])));
            sent.send_body();
            std::this_thread::sleep_for(full * t / trials);
            server().kill();
        }
        restart_server();
        const long long stored = entries_of(conn(), clients[t]);
        EXPECT_TRUE(stored == 0 || stored == set_rows) << "trial " << t << ": " << stored;
    }
    EXPECT_EQ(entries_of(conn(), "C002"), set_rows);
}

TEST_P(Crash, SigtermAnswersTheCallUnderWayRefusesNewOnesThenEnds) {
    // The server has read the call's head and is waiting for the rest of its body.
    HandSentCall under_way(port(), request_text("SetClienteData", large_set("C001")));
    under_way.send_body(100000);
    httplib::Client idle("127.0.0.1", port());
    idle.set_keep_alive(true);
    idle.set_basic_auth("ana", ana_password);
    const std::string get_call = request_text("GetDataMes", {"C001", "01", ole::jun05});
    ASSERT_EQ(idle.Post("/rpc/FLX00900.rdmPrevEntrada", get_call, "application/json")->status, 200);

    server().terminate();
    ASSERT_TRUE(becomes_refused(port()));
    // A call on a connection kept open is refused with a clear error. The stop may close that
    // idle connection first, whichever comes first is a race; then the call finds no server.
    if (const auto refused = idle.Post("/rpc/FLX00900.rdmPrevEntrada", get_call, "application/json")) {
        EXPECT_EQ(refused->status, 503);
        const json refusal = json::parse(refused->body);
        EXPECT_EQ(refusal["error"]["code"], -32000);
        EXPECT_EQ(refusal["error"]["message"],
                  "O servidor de aplicação está sendo encerrado. Tente novamente em instantes.");
    }

    // The call under way is received, applied whole and answered; then the server ends.
    under_way.send_body();
    const Reply reply = under_way.reply();
    ASSERT_TRUE(reply.ok()) << reply.status << " " << reply.body;
    EXPECT_EQ(reply.result(), json({{"applied", set_rows}}));
    const int status = server().wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(entries_of(conn(), "C001"), set_rows + 3);
}

FLX_INSTANTIATE_BACKENDS(Crash);

}  // namespace
}  // namespace flx_test
