// The listening socket, the event loop and its workers, the start-up check of the database, and
// the stop.
#include "appserver/Server.h"
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <algorithm>
#include <sched.h>
#include <stdexcept>
#include <thread>
#include "appserver/FailureLog.h"
#include "appserver/HttpSession.h"
#include "appserver/Transport.h"
#include "db/Pool.h"

namespace appserver {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// Each hash check takes tens of megabytes: only a few run at once.
constexpr std::size_t hash_threads = 4;
constexpr std::size_t max_waiting_hashes = 64;
// Calls waiting for a database worker beyond these are answered 503 at once.
constexpr std::size_t waiting_calls_per_worker = 64;
constexpr std::chrono::milliseconds accept_retry{100};
constexpr std::size_t accepts_per_turn = 256;
constexpr std::size_t most_loop_threads = 4;

// One loop thread per core this process may run on, up to a few: beyond that the loop's work
// is not what holds calls back.
std::size_t loop_threads(const ServerOptions& o) {
    if (o.loop_threads > 0) return o.loop_threads;
    cpu_set_t cpus;
    const std::size_t cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0
                                  ? static_cast<std::size_t>(CPU_COUNT(&cpus))
                                  : std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(cores, 1, most_loop_threads);
}

std::string where(const ServerOptions& o) {
    const bool ipv6 = o.host.find(':') != std::string::npos;
    return (ipv6 ? "[" + o.host + "]" : o.host) + ":" + std::to_string(o.port);
}

// Says plainly what is wrong with the database, each cause in its own words.
void check_database(const ServerOptions& options, db::Pool& pool) {
    try {
        auto conn = pool.acquire();
        try {
            conn->query("SELECT 1 FROM PREVENTRADA WHERE 1 = 0");
        } catch (const db::Error& e) {
            if (e.kind() == db::Error::Kind::Connection) throw;
            throw std::runtime_error(std::string("the database holds no forecast schema "
                                                 "(flx-db init creates it): ") + e.what());
        }
        // The only writer of the forecast must be able to write it; a statement that writes
        // nothing, rolled back, asks the database without changing it.
        try {
            db::Transaction probe(*conn);
            conn->execute("DELETE FROM PREVENTRADA WHERE 1 = 0");
        } catch (const db::Error& e) {
            if (e.kind() == db::Error::Kind::Connection) throw;
            const bool read_only = e.kind() == db::Error::Kind::ReadOnly;
            throw std::runtime_error(std::string(read_only ? "the database takes no writes (read-only): "
                                                           : "the database cannot be written: ") +
                                     e.what());
        }
    } catch (const db::Error& e) {
        throw std::runtime_error(std::string("cannot reach the database: ") + e.what());
    }
}

}  // namespace

struct Server::Loop {
    ServerOptions options;
    // One event loop per thread, each connection on one of them: a call's hand-offs then wake
    // the thread that waits on its connection, and the loops' work spreads over the cores.
    std::vector<std::unique_ptr<asio::io_context>> loops;
    std::size_t next_loop = 0;
    asio::io_context& io;  // the first loop: the acceptor, its pause, the stop, the hash answers
    // Keeps every loop running while it has no connection, until the stop.
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keep_running;
    tcp::acceptor acceptor{io};
    asio::steady_timer accept_pause{acceptor.get_executor()};
    db::Pool pool;
    WorkQueue db_work;
    WorkQueue hash_work;
    ServingContext ctx;
    std::unique_ptr<asio::ssl::context> tls;

    explicit Loop(const ServerOptions& o)
        : options(o), loops(make_loops(loop_threads(o))), io(*loops.front()), pool(o.db_url, o.threads),
          db_work(o.threads, o.threads * waiting_calls_per_worker),
          hash_work(hash_threads, max_waiting_hashes),
          ctx(options, io, pool, db_work, hash_work) {
        for (auto& loop : loops) keep_running.push_back(asio::make_work_guard(*loop));
        if (!o.tls_certificate.empty()) tls = make_tls_context(o.tls_certificate, o.tls_key);
        ctx.tls = tls.get();
    }

    static std::vector<std::unique_ptr<asio::io_context>> make_loops(std::size_t count) {
        std::vector<std::unique_ptr<asio::io_context>> made;
        for (std::size_t i = 0; i < count; ++i) made.push_back(std::make_unique<asio::io_context>(1));
        return made;
    }

    // The next loop in turn, for a new connection. Each loop has one thread, so a connection's
    // handlers run one at a time without a strand of their own.
    asio::io_context::executor_type next_connection_loop() {
        return loops[next_loop++ % loops.size()]->get_executor();
    }

    void accept() {
        acceptor.async_accept(next_connection_loop(), [this](boost::system::error_code ec, tcp::socket socket) {
            if (!acceptor.is_open()) return;
            if (ec) {
                // Out of descriptors, most likely: the connections already open go on.
                failure_log().note("cannot accept a connection", ec.message());
                accept_pause.expires_after(accept_retry);
                accept_pause.async_wait([this](boost::system::error_code) {
                    if (acceptor.is_open()) accept();
                });
                return;
            }
            on_accept(std::move(socket));
            accept_waiting();
            accept();
        });
    }

    // Takes every connection already waiting before the loop turns to other work: one accept
    // per turn of a busy loop lets a crowd of clients connecting at once wait for seconds.
    void accept_waiting() {
        for (std::size_t taken = 0; taken < accepts_per_turn; ++taken) {
            boost::system::error_code ec;
            tcp::socket socket(next_connection_loop());
            acceptor.accept(socket, ec);
            if (ec) return;  // none waiting (would block), or a failure the next async accept meets
            on_accept(std::move(socket));
        }
    }

    void on_accept(tcp::socket socket) {
        boost::system::error_code ec;
        const auto peer = socket.remote_endpoint(ec);
        if (ec) return;
        std::string address = peer.address().to_string();
        bool too_many = false;
        {
            std::lock_guard lock(ctx.mutex);
            const auto by_address = ctx.connections_by_address.find(address);
            too_many = ctx.connections >= options.max_connections ||
                       (by_address != ctx.connections_by_address.end() &&
                        by_address->second >= options.max_connections_per_address);
        }
        auto session = std::make_shared<HttpSession>(std::move(socket), ctx, std::move(address));
        if (too_many) session->refuse_connection();
        else session->start();
    }

    void begin_stop() {
        ctx.stopping = true;
        boost::system::error_code ignored;
        acceptor.close(ignored);
        accept_pause.cancel();
        std::vector<std::shared_ptr<HttpSession>> open;
        std::lock_guard lock(ctx.mutex);
        for (HttpSession* s : ctx.sessions)
            if (auto alive = s->weak_from_this().lock()) open.push_back(std::move(alive));
        for (const auto& s : open) s->close_unless_in_call();
        keep_running.clear();
        if (ctx.calls_under_way == 0) ctx.on_drained();
    }
};

Server::Server(const ServerOptions& options) : loop_(std::make_unique<Loop>(options)) {
    check_database(loop_->options, loop_->pool);
    loop_->ctx.on_drained = [this] {
        std::lock_guard lock(drain_mutex_);
        drained_ = true;
        drained_cv_.notify_all();
    };
}

Server::~Server() = default;

int Server::bind() {
    auto& o = loop_->options;
    boost::system::error_code ec;
    auto address = asio::ip::make_address(o.host, ec);
    if (ec) {
        tcp::resolver resolver(loop_->io);
        const auto found = resolver.resolve(o.host, "", ec);
        if (ec || found.empty()) throw std::runtime_error("cannot listen on " + where(o) + ": unknown host");
        address = found.begin()->endpoint().address();
    }
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(o.port));
    auto& acceptor = loop_->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    // SO_REUSEADDR only lets the port be taken again at once after a restart; unlike
    // SO_REUSEPORT it never lets a second server listen beside this one.
    if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (!ec) acceptor.non_blocking(true, ec);
    if (ec == asio::error::address_in_use)
        throw std::runtime_error("cannot listen on " + where(o) + ": address already in use");
    if (ec) throw std::runtime_error("cannot listen on " + where(o) + ": " + ec.message());
    o.port = acceptor.local_endpoint().port();
    return o.port;
}

void Server::run() {
    asio::post(loop_->acceptor.get_executor(), [this] { loop_->accept(); });
    std::vector<std::thread> others;
    for (std::size_t i = 1; i < loop_->loops.size(); ++i)
        others.emplace_back([this, i] { loop_->loops[i]->run(); });
    loop_->io.run();
    for (auto& t : others) t.join();
}

void Server::stop() {
    stopping_ = true;
    asio::post(loop_->acceptor.get_executor(), [this] { loop_->begin_stop(); });
    std::unique_lock lock(drain_mutex_);
    drained_cv_.wait_for(lock, loop_->options.drain, [&] { return drained_; });
}

}  // namespace appserver
