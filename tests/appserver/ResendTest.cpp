// A call that gets no reply from a server (a balancer answering 502 for a server that went
// away): a read goes once more; a change set goes again, with its own Idempotency-Key, until an
// answer says whether it was applied, a few times at most.
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <thread>
#include <vector>
#include "services/Session.h"
#include "services/net/TNetConnection.h"

namespace flx_test {
namespace {

using nlohmann::json;
using services::Session;
using services::TNetConnection;

// A stand-in balancer: the first `failures` calls get a bare 502, the later ones a reply.
class FlakyBalancer {
public:
    explicit FlakyBalancer(int failures) : failures_(failures) {
        front_.Options(".*", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
        front_.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            keys_.push_back(req.get_header_value("Idempotency-Key"));
            if (static_cast<int>(keys_.size()) <= failures_) {
                res.status = 502;
                res.set_content("<html>502 Bad Gateway</html>", "text/html");
                return;
            }
            const json id = json::parse(req.body)["id"];
            res.set_content(json{{"jsonrpc", "2.0"}, {"id", id}, {"result", {{"applied", 1}}}}.dump(),
                            "application/json");
        });
        port_ = front_.bind_to_any_port("127.0.0.1");
        serving_ = std::thread([this] { front_.listen_after_bind(); });
        while (!front_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~FlakyBalancer() {
        front_.stop();
        serving_.join();
    }
    int port() const { return port_; }
    std::vector<std::string> keys() {
        std::lock_guard lock(mutex_);
        return keys_;
    }

private:
    httplib::Server front_;
    std::thread serving_;
    std::mutex mutex_;
    std::vector<std::string> keys_;
    int failures_;
    int port_ = 0;
};

struct Case {
    const char* method;
    int failures;
    bool answered;
    int sent;
};

class Resend : public ::testing::TestWithParam<Case> {};

TEST_P(Resend, ANoReplyIsSentAgainAsFarAsTheCallAllows) {
    const Case c = GetParam();
    Session().WebSecurity = {"", true};  // the stand-in speaks plain HTTP on loopback
    FlakyBalancer front(c.failures);
    TNetConnection net;
    net.Port = front.port();
    const json reply = net.AppServer(c.method, {std::string("01")});
    net.Close();
    EXPECT_EQ(reply.contains("result"), c.answered) << reply.dump();
    const auto keys = front.keys();
    ASSERT_EQ(static_cast<int>(keys.size()), c.sent);
    EXPECT_EQ(net.ResentCalls(), c.sent - 1);
    // A change set carries one key through all its sendings, so the server applies it once.
    const bool change = std::string(c.method).rfind("Get", 0) != 0;
    for (const auto& key : keys) EXPECT_EQ(key, change ? keys.front() : std::string());
    if (change) {
        EXPECT_FALSE(keys.front().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, Resend,
                         ::testing::Values(Case{"GetClienteCliente", 1, true, 2},
                                           Case{"GetClienteCliente", 2, false, 2},
                                           Case{"SetClienteData", 3, true, 4},
                                           Case{"SetClienteData", 9, false, 5}),
                         [](const auto& info) {
                             return std::string(info.param.method) + "After" +
                                    std::to_string(info.param.failures) + "Failures";
                         });

}  // namespace
}  // namespace flx_test
