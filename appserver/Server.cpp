// The listening socket, the event loop and its workers, the start-up check of the database, and
// the stop.
#include "appserver/Server.h"
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <stdexcept>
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
    asio::io_context io{1};
    tcp::acceptor acceptor{io};
    asio::steady_timer accept_pause{io};
    db::Pool pool;
    WorkQueue db_work;
    WorkQueue hash_work;
    ServingContext ctx;
    std::unique_ptr<asio::ssl::context> tls;

    explicit Loop(const ServerOptions& o)
        : options(o), pool(o.db_url, o.threads),
          db_work(o.threads, o.threads * waiting_calls_per_worker),
          hash_work(hash_threads, max_waiting_hashes),
          ctx(options, io, pool, db_work, hash_work) {
        if (!o.tls_certificate.empty()) tls = make_tls_context(o.tls_certificate, o.tls_key);
        ctx.tls = tls.get();
    }

    void accept() {
        acceptor.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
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
            tcp::socket socket(io);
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
        const auto by_address = ctx.connections_by_address.find(address);
        const bool too_many = ctx.connections >= options.max_connections ||
                              (by_address != ctx.connections_by_address.end() &&
                               by_address->second >= options.max_connections_per_address);
        auto session = std::make_shared<HttpSession>(std::move(socket), ctx, std::move(address));
        if (too_many) session->refuse_connection();
        else session->start();
    }

    void begin_stop() {
        ctx.stopping = true;
        boost::system::error_code ignored;
        acceptor.close(ignored);
        accept_pause.cancel();
        const std::vector<HttpSession*> open(ctx.sessions.begin(), ctx.sessions.end());
        for (HttpSession* s : open) s->close_unless_in_call();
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
    loop_->accept();
    loop_->io.run();
}

void Server::stop() {
    stopping_ = true;
    asio::post(loop_->io, [this] { loop_->begin_stop(); });
    std::unique_lock lock(drain_mutex_);
    drained_cv_.wait_for(lock, loop_->options.drain, [&] { return drained_; });
}

}  // namespace appserver
