// One client connection on the event loop: reads each request's head, refuses what it must
// before reading any body (limits, strict HTTP, credentials), then the body, has the call run
// on a worker, and writes the reply. Requests on one connection are answered in their order.
#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include "appserver/Auth.h"
#include "appserver/Deadline.h"
#include "appserver/LoginThrottle.h"
#include "appserver/Server.h"
#include "appserver/Transport.h"
#include "appserver/WorkQueue.h"
#include "db/Pool.h"

namespace appserver {

class HttpSession;
struct CallOutcome;

enum class CheckOutcome { right, wrong, not_checked /* too many checks waiting */ };

// What every connection shares. The loop's threads take `mutex` for everything after it; the
// queues and the pool guard themselves.
struct ServingContext {
    ServingContext(const ServerOptions& o, boost::asio::io_context& i, db::Pool& p, WorkQueue& db,
                   WorkQueue& hash)
        : options(o), io(i), pool(p), db_work(db), hash_work(hash) {}

    const ServerOptions& options;
    boost::asio::io_context& io;
    db::Pool& pool;
    WorkQueue& db_work;
    WorkQueue& hash_work;
    // The server's certificate and key; null when it serves plain HTTP.
    boost::asio::ssl::context* tls = nullptr;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    CredentialMemory credentials;
    LoginThrottle throttle;
    std::size_t calls_under_way = 0;
    std::function<void()> on_drained;  // once stopping and no call is under way
    std::size_t connections = 0;
    std::map<std::string, std::size_t> connections_by_address;
    std::set<HttpSession*> sessions;
    // Password checks running, with what waits for each one's answer.
    std::map<CredentialMemory::Digest, std::vector<std::function<void(CheckOutcome)>>> checks_in_flight;
    CheckTurns check_turns;

    void call_started();
    void call_finished();
    bool recall(const CredentialMemory::Digest& digest, StoredOperator& stored);
    // Whether the one call under way is the caller's.
    bool alone_in_call();
    // Has the password checked on a hash thread and answers the check's waiters; `turn_of`:
    // the guessing address whose turn this check is, given back when it is done. Called with
    // `mutex` held.
    void start_check(const CredentialMemory::Digest& key, const std::string& password,
                     const std::optional<StoredOperator>& stored,
                     const std::optional<std::string>& turn_of);
};

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(boost::asio::ip::tcp::socket socket, ServingContext& ctx, std::string address);
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    void start();
    // Answers 503 and closes: too many connections.
    void refuse_connection();
    // At a stop, from any thread: closes the connection unless a call of it is under way.
    void close_unless_in_call();

private:
    using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;
    enum class Phase { idle, reading_head, in_call };

    // TLS: the client's first bytes (an idle wait), then the handshake within the request time.
    void await_handshake();
    // A plain HTTP client on a TLS port is told so in plain HTTP, then the connection closes.
    void refuse_plain_client();
    void await_request();
    void read_head();
    void on_head(boost::beast::error_code ec);
    // Answers a request whose head breaks a rule or asks for no call; true when it did.
    bool refuse_by_head();
    void find_operator_then_check(Credentials credentials);
    void check_password(Credentials credentials, std::optional<StoredOperator> stored);
    void password_checked(CheckOutcome outcome, const Credentials& credentials,
                          const std::optional<StoredOperator>& stored);
    void authorized(const StoredOperator& stored);
    void read_body();
    // Answers a body that could not be read.
    void body_failed(boost::beast::error_code ec);
    // The stored operator no longer matches a recalled credential: checked from the start.
    void recheck(Credentials credentials, std::optional<StoredOperator> stored);
    // Runs the call read, on this thread or a worker's, and writes its reply.
    void run_call();
    void reply_with(CallOutcome outcome);
    void watch_for_hang_up();
    // Posts a job to a queue with the event loop kept running for its answer; false when the
    // queue is full (the caller answers 503).
    bool post(WorkQueue& queue, std::function<void()> job);
    void send_json(unsigned status, std::string body, bool close);
    void send_error(unsigned status, int rpc_code, const std::string& message, bool close = true);
    void send_empty(unsigned status, bool close);
    // 401 with the refused-credentials error, asking for Basic credentials again.
    void refuse_credentials();
    // Writes the status and fields of response_, and a JSON body when given.
    void write_response(bool close, const std::string* json_body);
    void on_written(boost::beast::error_code ec);
    void discard_then_close();
    void discard_rest(std::size_t discarded);
    void finish_call();
    // Counts the connection out of the caps on connections (once).
    void give_up_place();
    void close();

    Transport stream_;
    // The idle time, the request's or the write's, whichever the connection waits on; none while
    // it waits on the server (a password check, a call).
    Deadline deadline_;
    // Set when the head began: the body, and a 100 Continue before it, must come within it too.
    Deadline::Clock::time_point request_limit_;
    ServingContext& ctx_;
    const std::string address_;
    boost::beast::flat_buffer buffer_;
    std::optional<Parser> parser_;
    boost::beast::http::response<boost::beast::http::string_body> response_;
    std::string wire_;  // the response as written
    bool keep_alive_ = false;  // of the response being written
    Phase phase_ = Phase::idle;
    bool counted_ = true;  // in the connection counts
    std::string operator_code_;
    // The last Authorization header of the connection, read: a client sends the same one with
    // every call, which is then neither decoded nor digested again.
    struct KnownAuthorization {
        std::string header;
        Credentials credentials;
        CredentialMemory::Digest digest;
    };
    std::optional<KnownAuthorization> authorization_;
    // A credential taken from the memory of verified ones: the call's own job checks, before it
    // runs, that the operator's stored hash is still the one it was verified against.
    std::optional<Credentials> unconfirmed_;
    StoredOperator recalled_;
    std::shared_ptr<std::atomic<bool>> hung_up_;
};

}  // namespace appserver
