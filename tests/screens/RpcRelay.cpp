// The recording relay in front of flx-appserver.
#include "tests/screens/RpcRelay.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace flx_test {

namespace {

httplib::Headers Credentials(const httplib::Request& req) {
    httplib::Headers headers;
    if (req.has_header("Authorization"))
        headers.emplace("Authorization", req.get_header_value("Authorization"));
    return headers;
}

void Answer(httplib::Response& res, const httplib::Result& forwarded) {
    if (!forwarded) {
        res.status = 502;
        return;
    }
    res.status = forwarded->status;
    res.set_content(forwarded->body, forwarded->get_header_value("Content-Type").c_str());
}

}  // namespace

RpcRelay::RpcRelay(int serverPort, EventLog& log)
    : serverPort_(serverPort), log_(log), server_(std::make_unique<httplib::Server>()) {
    server_->Options(R"(/rpc/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        log_.Add("connect");
        httplib::Client client("127.0.0.1", serverPort_);
        Answer(res, client.Options(req.path.c_str(), Credentials(req)));
    });
    server_->Post(R"(/rpc/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        const auto request = nlohmann::json::parse(req.body, nullptr, false);
        const std::string method = request.value("method", "");
        log_.Add(method + " " + request.value("params", nlohmann::json::array()).dump());
        if (const std::string failure = FailureFor(method); !failure.empty()) {
            const nlohmann::json reply = {{"jsonrpc", "2.0"},
                                          {"id", request.value("id", nlohmann::json())},
                                          {"error", {{"code", -32000}, {"message", failure}}}};
            res.set_content(reply.dump(), "application/json");
            return;
        }
        httplib::Client client("127.0.0.1", serverPort_);
        client.set_read_timeout(120, 0);
        Answer(res, client.Post(req.path.c_str(), Credentials(req), req.body, "application/json"));
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the relay cannot listen on loopback");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only ends a server that already runs.
    while (!server_->is_running()) std::this_thread::yield();
}

RpcRelay::~RpcRelay() {
    server_->stop();
    thread_.join();
}

void RpcRelay::Fail(const std::string& method, const std::string& text) {
    std::lock_guard lock(mutex_);
    failures_[method] = text;
}

void RpcRelay::ClearFailures() {
    std::lock_guard lock(mutex_);
    failures_.clear();
}

std::string RpcRelay::FailureFor(const std::string& method) const {
    std::lock_guard lock(mutex_);
    const auto it = failures_.find(method);
    return it == failures_.end() ? std::string() : it->second;
}

}  // namespace flx_test
