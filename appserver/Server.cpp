// Wiring of the HTTP server: routes, limits, time-outs, and the reply to each call.
#include "appserver/Server.h"
#include <httplib.h>
#include <chrono>
#include <iostream>
#include <stdexcept>
#include <sys/socket.h>
#include "appserver/Rpc.h"
#include "appserver/RpcError.h"
#include "appserver/Store.h"

namespace appserver {
namespace {

constexpr time_t read_timeout_s = 30;
constexpr time_t write_timeout_s = 30;
constexpr time_t keep_alive_timeout_s = 5;
constexpr std::size_t keep_alive_max_requests = 10000;

// cpp-httplib listens with a backlog of a handful of connections: a burst of workstations
// connecting at once would wait on SYN retransmissions. Listening again widens the queue.
class HttpServer : public httplib::Server {
public:
    void widen_backlog() { ::listen(svr_sock_, SOMAXCONN); }
};

// Set while this worker owes the reply of a request it counted; the logger, which runs once the
// reply is written, settles it.
thread_local bool reply_pending = false;

void send_json(httplib::Response& res, const nlohmann::json& reply) {
    res.set_content(reply_text(reply), "application/json; charset=utf-8");
}

}  // namespace

Server::Server(const ServerOptions& options)
    : options_(options), pool_(options.db_url, options.threads),
      http_(std::make_unique<HttpServer>()) {
    check_database();
    auto& http = *http_;
    const std::size_t threads = options_.threads;
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // Accepted sockets inherit TCP_NODELAY from the listening socket: without it a keep-alive
    // reply written in two pieces waits on the client's delayed acknowledgement.
    http.set_tcp_nodelay(true);
    http.set_keep_alive_timeout(keep_alive_timeout_s);
    http.set_keep_alive_max_count(keep_alive_max_requests);
    http.set_read_timeout(read_timeout_s);
    http.set_write_timeout(write_timeout_s);
    http.set_payload_max_length(max_body_bytes);

    const std::string path = std::string("/rpc/") + server_object;
    // A call counts as under way from the moment its headers are read, before its body arrives,
    // so that a stop waits for a change set still being received. A client that asks before
    // sending its body is counted when it is told to go on.
    http.set_expect_100_continue_handler([this](const httplib::Request&, httplib::Response&) {
        begin_request();
        return 100;
    });
    http.set_pre_routing_handler([this](const httplib::Request&, httplib::Response& res) {
        if (begin_request()) return httplib::Server::HandlerResponse::Unhandled;
        res.status = 503;
        send_json(res, error_reply(nullptr, code::server_error,
                                   "O servidor de aplicação está sendo encerrado. "
                                   "Tente novamente em instantes."));
        return httplib::Server::HandlerResponse::Handled;
    });
    http.Post(path, [this](const httplib::Request& req, httplib::Response& res) {
        const HttpReply reply = serve_rpc(req.get_header_value("Authorization"), req.body);
        res.status = reply.status;
        if (reply.status == 401) res.set_header("WWW-Authenticate", "Basic realm=\"flx-appserver\"");
        else res.set_content(reply.body, "application/json; charset=utf-8");
    });
    // Lets a client check, without credentials, that this server offers the object.
    http.Options(path, [](const httplib::Request&, httplib::Response& res) {
        res.status = 204;
        res.set_header("Allow", "POST, OPTIONS");
    });
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.status == 413)
            send_json(res, error_reply(nullptr, code::invalid_request,
                                       "A requisição excede o tamanho máximo aceito."));
    });
    http.set_logger([this](const httplib::Request&, const httplib::Response&) {
        if (!reply_pending) return;
        reply_pending = false;
        std::lock_guard lock(calls_mutex_);
        if (--calls_running_ == 0) calls_done_.notify_all();
    });
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res,
                                  std::exception_ptr) {
        res.status = 500;
        send_json(res, error_reply(nullptr, code::server_error,
                                   "Erro interno no servidor de aplicação."));
    });
}

Server::~Server() = default;

void Server::check_database() {
    try {
        pool_.acquire()->query("SELECT 1 FROM PREVENTRADA WHERE 1 = 0");
    } catch (const db::Error& e) {
        throw std::runtime_error(std::string("the database is not usable (is its schema created? "
                                             "flx-db init): ") + e.what());
    }
}

bool Server::begin_request() {
    std::lock_guard lock(calls_mutex_);
    // Already counted: told to send its body, or a former request of this worker whose reply
    // could not be written and so was never settled.
    if (reply_pending) return true;
    if (stopping_) return false;
    ++calls_running_;
    reply_pending = true;
    return true;
}

Server::HttpReply Server::serve_rpc(const std::string& authorization, const std::string& body) {
    try {
        auto conn = pool_.acquire();
        const auto credentials = parse_basic_auth(authorization);
        if (!credentials || !auth_.verify(*conn, *credentials)) return {401, {}};
        return {200, handle_request(body, CallContext(*conn, credentials->code))};
    } catch (const db::Error& e) {
        // The database cannot be reached: no call can be checked or run.
        std::cerr << "flx-appserver: database unavailable: " << e.what() << std::endl;
        const RpcError shown = error_from_db(e);
        return {503, reply_text(error_reply(nullptr, shown.code(), shown.what()))};
    }
}

int Server::bind() {
    const bool ok = options_.port == 0 ? (options_.port = http_->bind_to_any_port(options_.host)) > 0
                                       : http_->bind_to_port(options_.host, options_.port);
    if (!ok) throw std::runtime_error("cannot listen on " + options_.host + ":" +
                                      std::to_string(options_.port));
    static_cast<HttpServer&>(*http_).widen_backlog();
    return options_.port;
}

void Server::run() { http_->listen_after_bind(); }

bool Server::stopping() {
    std::lock_guard lock(calls_mutex_);
    return stopping_;
}

void Server::stop() {
    std::unique_lock lock(calls_mutex_);
    stopping_ = true;
    http_->stop();
    // A reply whose writing failed is never logged: after the write time-out it is no longer
    // waited for.
    calls_done_.wait_for(lock, std::chrono::seconds(write_timeout_s + 5),
                         [&] { return calls_running_ == 0; });
}

}  // namespace appserver
