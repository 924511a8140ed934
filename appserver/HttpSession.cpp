// The life of one connection. Its handlers run one at a time on the thread of its event loop; a
// worker's answer comes back to it through a post to that loop. What connections share is taken
// under the context's lock.
#include "appserver/HttpSession.h"
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <cerrno>
#include <sys/socket.h>
#include "appserver/Rpc.h"
#include "appserver/RpcError.h"
#include "appserver/Store.h"
#include "db/Operators.h"

namespace appserver {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

constexpr std::size_t max_head_bytes = 16 * 1024;
constexpr std::size_t max_header_fields = 100;
constexpr std::size_t max_target_bytes = 1024;
// Room for a head and the next read; a body goes straight into its string.
constexpr std::size_t max_buffered_bytes = 64 * 1024;
constexpr std::size_t first_read_bytes = 4096;
constexpr std::chrono::seconds write_timeout{30};
constexpr std::chrono::seconds discard_time{2};
// Twice the largest accepted body, so a client that sends somewhat too much can still finish and
// read its refusal.
constexpr std::size_t max_discarded_bytes = 2 * max_body_bytes;
constexpr const char* json_type = "application/json; charset=utf-8";
const std::string rpc_path = std::string("/rpc/") + server_object;

const std::string stopping_text =
    "O servidor de aplicação está sendo encerrado. Tente novamente em instantes.";
const std::string plain_client_text =
    "Este servidor de aplicação aceita somente conexões seguras (TLS).";
const std::string overloaded_text =
    "O servidor de aplicação está sobrecarregado. Tente novamente em instantes.";

// "application/json", with or without parameters such as the charset.
bool is_json_type(beast::string_view value) {
    // Without a semicolon, substr takes the whole value. From "application/json ; charset=utf-8"
    // it takes the type with a trailing space, which the loop below removes.
    const auto semicolon = value.find(';');
    beast::string_view type = value.substr(0, semicolon);
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
    return beast::iequals(type, "application/json");
}

std::string seconds_text(std::chrono::seconds s) { return std::to_string(s.count()); }

}  // namespace

// Takes the lock itself, so call it without holding it. Each start must be matched by one
// call_finished, or a shutdown would wait for a call that is over.
void ServingContext::call_started() {
    std::lock_guard lock(mutex);
    ++calls_under_way;
}

// on_drained runs with the lock still held, so it must not call anything here that takes it.
// Requests refused during a shutdown count as calls too, so the count can reach zero more than
// once.
void ServingContext::call_finished() {
    std::lock_guard lock(mutex);
    --calls_under_way;
    if (stopping && calls_under_way == 0 && on_drained) on_drained();
}

HttpSession::HttpSession(tcp::socket socket, ServingContext& ctx, std::string address)
    : stream_(std::move(socket), ctx.tls), deadline_(stream_.get_executor(), [this] {
          beast::error_code ignored;
          stream_.socket().close(ignored);  // what waits on the client fails, and closes it
      }),
      ctx_(ctx), address_(std::move(address)),
      buffer_(max_buffered_bytes) {
    std::lock_guard lock(ctx_.mutex);
    ++ctx_.connections;
    ++ctx_.connections_by_address[address_];
    ctx_.sessions.insert(this);
}

HttpSession::~HttpSession() {
    if (phase_ == Phase::in_call) ctx_.call_finished();
    give_up_place();
    std::lock_guard lock(ctx_.mutex);
    ctx_.sessions.erase(this);
}

void HttpSession::give_up_place() {
    std::lock_guard lock(ctx_.mutex);
    if (!counted_) return;
    counted_ = false;
    --ctx_.connections;
    const auto it = ctx_.connections_by_address.find(address_);
    if (--it->second == 0) ctx_.connections_by_address.erase(it);
}

// The session must already be owned by a shared_ptr: each handler holds a reference from
// shared_from_this, and those references keep it alive between steps.
void HttpSession::start() {
    beast::error_code ec;
    // Without it a keep-alive reply written in two pieces waits on the client's delayed
    // acknowledgement.
    stream_.socket().set_option(tcp::no_delay(true), ec);
    if (stream_.secure()) return await_handshake();
    await_request();
}

void HttpSession::await_handshake() {
    deadline_.expires_after(ctx_.options.idle);
    stream_.tcp().async_read_some(buffer_.prepare(first_read_bytes),
                                  [self = shared_from_this()](beast::error_code ec, std::size_t n) {
        if (ec) return self->close();
        self->buffer_.commit(n);
        if (!starts_like_tls(self->buffer_.data())) return self->refuse_plain_client();
        self->deadline_.expires_after(self->ctx_.options.request);
        self->stream_.async_handshake(self->buffer_.data(), [self](beast::error_code ec, std::size_t used) {
            if (ec) return self->close();
            self->buffer_.consume(used);
            self->await_request();
        });
    });
}

void HttpSession::refuse_plain_client() {
    phase_ = Phase::in_call;
    ctx_.call_started();
    response_ = {};
    response_.result(http::status::bad_request);
    response_.version(11);
    response_.keep_alive(false);
    response_.set(http::field::content_type, json_type);
    response_.body() = reply_text(error_reply(nullptr, code::invalid_request, plain_client_text));
    response_.prepare_payload();
    deadline_.expires_after(write_timeout);
    http::async_write(stream_.tcp(), response_, [self = shared_from_this()](beast::error_code, std::size_t) {
        self->close();
    });
}

// Answers before any request is read. With no parser, write_response cannot promise keep-alive, so
// the connection closes after the reply.
void HttpSession::refuse_connection() {
    phase_ = Phase::in_call;
    ctx_.call_started();
    response_ = {};
    response_.set(http::field::retry_after, "1");
    send_error(503, code::overloaded, overloaded_text);
}

// May be called from any thread: the phase is looked at only on the session's strand. A session in
// a call is left alone, and write_response ends its connection once it sees the shutdown.
void HttpSession::close_unless_in_call() {
    asio::post(stream_.get_executor(), [self = shared_from_this()] {
        if (self->phase_ != Phase::in_call) self->close();
    });
}

void HttpSession::await_request() {
    phase_ = Phase::idle;
    if (ctx_.stopping) return close();
    if (buffer_.size() > 0) return read_head();  // the next request came with the last one
    // Until its first byte, a connection is idle; from then on the whole request has a deadline.
    deadline_.expires_after(ctx_.options.idle);
    stream_.async_read_some(buffer_.prepare(first_read_bytes),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                if (ec) return self->close();
                                self->buffer_.commit(n);
                                self->read_head();
                            });
}

void HttpSession::read_head() {
    phase_ = Phase::reading_head;
    parser_.emplace();
    parser_->header_limit(max_head_bytes);
    parser_->body_limit(max_body_bytes);
    deadline_.expires_after(ctx_.options.request);
    request_limit_ = deadline_.limit();
    // The whole head nearly always came with the bytes read already: read from them here, it
    // needs no further turn of the loop. A head not all there is read on by the loop.
    beast::error_code ec;
    buffer_.consume(parser_->put(buffer_.data(), ec));
    if (ec != http::error::need_more) return on_head(ec);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                self->on_head(ec);
                            });
}

void HttpSession::on_head(beast::error_code ec) {
    if (ec == http::error::end_of_stream || ec == asio::error::operation_aborted ||
        ec == asio::error::eof || ec == asio::error::connection_reset)
        return close();
    deadline_.suspend();  // until the server has done with the head
    phase_ = Phase::in_call;
    ctx_.call_started();
    response_ = {};
    if (ec == http::error::header_limit)
        return send_error(431, code::invalid_request, "O cabeçalho da requisição é grande demais.");
    if (ec == http::error::body_limit)
        return send_error(413, code::invalid_request, "A requisição excede o tamanho máximo aceito.");
    if (ec) return send_error(400, code::invalid_request, "Requisição HTTP malformada.");
    if (ctx_.stopping) return send_error(503, code::server_error, stopping_text);
    if (refuse_by_head()) return;

    const auto header = parser_->get()[http::field::authorization];
    if (!authorization_ || header != authorization_->header) {
        auto credentials = parse_basic_auth(std::string(header));
        if (!credentials) return refuse_credentials();
        const auto digest = ctx_.credentials.digest(*credentials);  // its key never changes: no lock
        authorization_ = KnownAuthorization{std::string(header), std::move(*credentials), digest};
    }
    const Credentials& credentials = authorization_->credentials;
    // Verified lately: one job both confirms the stored hash and runs the call.
    if (ctx_.recall(authorization_->digest, recalled_)) {
        unconfirmed_ = credentials;
        return authorized(recalled_);
    }
    unconfirmed_.reset();
    find_operator_then_check(credentials);
}

// Returns true once a reply is being written, after which the caller must not touch the request.
// Empty replies close the connection when a body is still pending, since its bytes would otherwise
// be read as the next request.
bool HttpSession::refuse_by_head() {
    const auto& req = parser_->get();
    const bool body_pending = !parser_->is_done();
    std::size_t fields = 0, lengths = 0;
    for (const auto& field : req) {
        ++fields;
        if (field.name() == http::field::content_length) ++lengths;
    }
    if (fields > max_header_fields) {
        send_error(431, code::invalid_request, "O cabeçalho da requisição tem campos demais.");
        return true;
    }
    // A length given twice, or a list of lengths, is how a request is smuggled past a proxy.
    if (lengths > 1 || req[http::field::content_length].find(',') != beast::string_view::npos ||
        (req.count(http::field::transfer_encoding) > 0 && !parser_->chunked())) {
        send_error(400, code::invalid_request, "Requisição HTTP malformada.");
        return true;
    }
    if (req.target().size() > max_target_bytes) {
        send_error(414, code::invalid_request, "O endereço da requisição é longo demais.");
        return true;
    }
    // The comparison is exact, so a query string or a trailing slash also gives 404.
    if (req.target() != rpc_path) {
        send_empty(404, body_pending);
        return true;
    }
    if (req.method() == http::verb::options) {
        // Lets a client check, without credentials, that this server offers the object.
        response_.set(http::field::allow, "POST, OPTIONS");
        send_empty(204, body_pending);
        return true;
    }
    if (req.method() != http::verb::post) {
        send_empty(404, body_pending);
        return true;
    }
    if (req.count(http::field::content_encoding) > 0 ||
        !is_json_type(req[http::field::content_type])) {
        send_error(415, code::invalid_request,
                   "A requisição deve ser JSON (application/json), sem compressão.");
        return true;
    }
    return false;
}

// The guard keeps the event loop running while the job is queued or working, when the loop may
// have nothing else to do and the answer has yet to be posted. False means the job was not taken
// and will not run, so the caller must reply.
bool HttpSession::post(WorkQueue& queue, std::function<void()> job) {
    return queue.try_post([guard = asio::make_work_guard(stream_.get_executor()), job = std::move(job)] { job(); });
}

void HttpSession::find_operator_then_check(Credentials credentials) {
    auto self = shared_from_this();
    const bool taken = post(ctx_.db_work, [self, credentials]() mutable {
        std::optional<StoredOperator> stored;
        std::optional<RpcError> failure;
        try {
            auto conn = self->ctx_.pool.acquire();
            stored = find_stored_operator(*conn, credentials.code);
        } catch (const db::Error& e) {
            failure = error_from_db(e);
            log_failure("login", *failure, e.what());
        }
        auto loop = self->stream_.get_executor();
        // The session moves on to its loop: it must never be released on a worker's thread.
        asio::post(loop, [self = std::move(self), credentials = std::move(credentials),
                                   stored = std::move(stored), failure = std::move(failure)]() mutable {
            if (!failure) return self->check_password(std::move(credentials), std::move(stored));
            const bool unavailable = failure->code() == code::database_unavailable;
            self->send_error(unavailable ? 503 : 200, failure->code(), failure->what());
        });
    });
    if (!taken) {
        response_.set(http::field::retry_after, "1");
        send_error(503, code::overloaded, overloaded_text);
    }
}

void HttpSession::check_password(Credentials credentials, std::optional<StoredOperator> stored) {
    std::unique_lock lock(ctx_.mutex);
    // A credential verified lately goes on working whatever guesses others make meanwhile.
    if (stored && ctx_.credentials.knows(credentials, *stored)) {
        lock.unlock();
        return authorized(*stored);
    }
    const auto now = LoginThrottle::Clock::now();
    if (const auto wait = ctx_.throttle.wait_before(address_, credentials.code, now)) {
        lock.unlock();
        response_.set(http::field::retry_after, seconds_text(*wait));
        return send_error(429, code::too_many_attempts,
                          "Muitas tentativas com senha inválida. Tente novamente em " +
                              seconds_text(*wait) + " segundos.");
    }
    // Workstations starting together with one login wait for one check instead of each
    // paying for its own.
    const auto key = ctx_.credentials.digest(credentials);
    auto& waiting = ctx_.checks_in_flight[key];
    const bool first = waiting.empty();
    waiting.push_back([self = shared_from_this(), credentials, stored](CheckOutcome outcome) {
        auto loop = self->stream_.get_executor();
        asio::post(loop, [self = std::move(self), credentials, stored, outcome] {
            self->password_checked(outcome, credentials, stored);
        });
    });
    if (!first) return;
    if (!ctx_.throttle.guessing_from(address_, now))
        return ctx_.start_check(key, credentials.password, stored, std::nullopt);
    ctx_.check_turns.enter(address_, ctx_.throttle.standing(address_, credentials.code, now),
                           [&ctx = ctx_, key, password = credentials.password, stored,
                            address = address_] { ctx.start_check(key, password, stored, address); });
}

bool ServingContext::recall(const CredentialMemory::Digest& digest, StoredOperator& stored) {
    std::lock_guard lock(mutex);
    return credentials.recall(digest, stored);
}

// Called with the lock held, so it must not take it. `done` does take it, and therefore runs only
// from the event loop.
void ServingContext::start_check(const CredentialMemory::Digest& key, const std::string& password,
                                 const std::optional<StoredOperator>& stored,
                                 const std::optional<std::string>& turn_of) {
    const auto done = [this, key, turn_of](CheckOutcome outcome) {
        std::vector<std::function<void(CheckOutcome)>> waiting;
        {
            std::lock_guard lock(mutex);
            const auto it = checks_in_flight.find(key);
            // The list is taken out and its entry erased in one step under the lock, so a request
            // coming later starts a new check instead of joining a finished one. The answers are
            // given after the lock is released.
            waiting = std::move(it->second);
            checks_in_flight.erase(it);
            // Left on every outcome, even when no check was made. Otherwise the turn would stay
            // taken.
            if (turn_of) check_turns.leave(*turn_of);
        }
        for (auto& answer : waiting) answer(outcome);
    };
    const bool taken = hash_work.try_post(
        [guard = asio::make_work_guard(io), &io = io, done, password, stored] {
            // An unknown operator is not answered early: the same verification is called, without
            // a hash. It must never succeed then, since password_checked reads the stored operator
            // after a right answer.
            const bool ok = db::verify_stored_password(stored ? &stored->hash : nullptr, password);
            asio::post(io, [done, ok] { done(ok ? CheckOutcome::right : CheckOutcome::wrong); });
        });
    // Answered from the loop, not from here, where the caller holds the lock.
    if (!taken) asio::post(io, [done] { done(CheckOutcome::not_checked); });
}

void HttpSession::password_checked(CheckOutcome outcome, const Credentials& credentials,
                                   const std::optional<StoredOperator>& stored) {
    // No password was judged, so nothing is counted against the address or the code.
    if (outcome == CheckOutcome::not_checked) {
        response_.set(http::field::retry_after, "1");
        return send_error(503, code::overloaded, overloaded_text);
    }
    std::unique_lock lock(ctx_.mutex);
    if (outcome == CheckOutcome::wrong) {
        // Runs once per waiting session: three that shared one wrong check record three failures.
        ctx_.throttle.failed(address_, credentials.code, LoginThrottle::Clock::now());
        lock.unlock();
        return refuse_credentials();
    }
    ctx_.throttle.succeeded(address_, credentials.code, LoginThrottle::Clock::now());
    // Lets the next request with this credential skip the separate check, through recall or knows.
    ctx_.credentials.remember(credentials, *stored);
    lock.unlock();
    authorized(*stored);
}

void HttpSession::authorized(const StoredOperator& stored) {
    operator_code_ = stored.code;
    // The body, or its start, nearly always came with the head: read from the bytes already
    // there, it needs no turn of the loop (Beast's read of a body already buffered hands its
    // completion to the loop twice). The rest, if any, is read on below.
    if (!parser_->is_done() && buffer_.size() > 0) {
        beast::error_code ec;
        buffer_.consume(parser_->put(buffer_.data(), ec));
        if (ec && ec != http::error::need_more) return body_failed(ec);
    }
    if (parser_->is_done()) return run_call();
    deadline_.expires_at(request_limit_);  // the body, and a 100 Continue before it
    if (!beast::iequals(parser_->get()[http::field::expect], "100-continue")) return read_body();
    static const std::string go_on = "HTTP/1.1 100 Continue\r\n\r\n";
    asio::async_write(stream_, asio::buffer(go_on),
                      [self = shared_from_this()](beast::error_code ec, std::size_t) {
                          if (ec) return self->close();
                          self->read_body();
                      });
}

void HttpSession::read_body() {
    // Still under the limit set when the head began.
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                         if (ec) return self->body_failed(ec);
                         self->run_call();
                     });
}

void HttpSession::body_failed(beast::error_code ec) {
    if (ec == http::error::body_limit)
        return send_error(413, code::invalid_request, "A requisição excede o tamanho máximo aceito.");
    if (ec == http::error::end_of_stream || ec == asio::error::eof || ec == asio::error::connection_reset ||
        ec == asio::error::operation_aborted)
        return close();
    send_error(400, code::invalid_request, "Requisição HTTP malformada.");
}

// The reply a call comes to, or the remembered credential it found stale.
struct CallOutcome {
    ReplyText reply;
    std::optional<StaleCredential> stale;
};

namespace {

// A body up to this size may be read on the event loop, where its method decides where it
// runs; a larger one (a change set) is read by the worker that runs it.
constexpr std::size_t max_body_read_on_loop = 4096;

// What a call is run with, taken from the session before the call may leave its thread.
struct CallInputs {
    std::string operator_code;
    std::string change_key;
    std::optional<RememberedCredential> remembered;
};

CallOutcome serve(const ReadRequest& request, CallInputs in,
                  const std::function<db::Pool::Lease()>& take_connection) {
    try {
        auto conn = take_connection();
        return {answer(request, CallContext(*conn, std::move(in.operator_code), std::move(in.change_key),
                                            std::move(in.remembered))),
                std::nullopt};
    } catch (StaleCredential& stale) {
        return {{}, std::move(stale)};
    } catch (const db::Error& e) {
        const RpcError shown = error_from_db(e);
        log_failure("call", shown, e.what());
        return {error_reply_text(nullptr, shown.code(), shown.what()), std::nullopt};
    }
}

}  // namespace

bool ServingContext::alone_in_call() {
    std::lock_guard lock(mutex);
    return calls_under_way == 1;
}

void HttpSession::run_call() {
    deadline_.suspend();  // the server's turn, until the reply is written
    CallInputs in{operator_code_, std::string(parser_->get()["Idempotency-Key"]), std::nullopt};
    // A remembered credential is confirmed by the call itself, within its own statements where
    // it can be.
    if (unconfirmed_) in.remembered = RememberedCredential{unconfirmed_->code, recalled_};
    std::string& body = parser_->get().body();
    // On a server with nothing else under way, a short read runs here: the hand-off to a worker
    // and back would cost a quiet call more than the call itself. A longer call, or any call
    // beside others, is read and run by a worker, which leaves the loop to the other connections.
    std::shared_ptr<const ReadRequest> read;
    if (body.size() <= max_body_read_on_loop && ctx_.alone_in_call()) {
        ReadRequest request = read_request(body);
        if (!request.refusal && is_short_read(request.method))
            if (auto lease = ctx_.pool.try_acquire_idle())
                return reply_with(serve(request, std::move(in), [&] { return std::move(*lease); }));
        read = std::make_shared<const ReadRequest>(std::move(request));
    }
    hung_up_ = std::make_shared<std::atomic<bool>>(false);
    watch_for_hang_up();
    auto self = shared_from_this();
    const bool taken = post(ctx_.db_work, [self, read, body = read ? std::string() : std::move(body),
                                           in = std::move(in), hung_up = hung_up_]() mutable {
        auto loop = self->stream_.get_executor();
        // A client that gave up while its call waited is not served: nothing of it is applied.
        if (*hung_up) {
            asio::post(loop, [self = std::move(self)] { self->close(); });
            return;
        }
        std::optional<ReadRequest> read_here;
        const ReadRequest& request = read ? *read : read_here.emplace(read_request(body));
        auto outcome = std::make_shared<CallOutcome>(serve(request, std::move(in), [&] { return self->ctx_.pool.acquire(); }));
        asio::post(loop, [self = std::move(self), outcome] { self->reply_with(std::move(*outcome)); });
    });
    if (!taken) {
        response_.set(http::field::retry_after, "1");
        send_error(503, code::overloaded, overloaded_text);
    }
}

void HttpSession::reply_with(CallOutcome outcome) {
    if (outcome.stale) return recheck(*unconfirmed_, std::move(outcome.stale->stored));
    const bool unavailable = outcome.reply.error_code == code::database_unavailable;
    send_json(unavailable ? 503 : 200, std::move(outcome.reply.text), false);
}

// Runs the password check against the current row. The request is already read in full, so success
// leads through authorized straight back to run_call. With unconfirmed_ cleared, that second run
// has nothing left to confirm and cannot return here.
void HttpSession::recheck(Credentials credentials, std::optional<StoredOperator> stored) {
    beast::error_code ignored;
    stream_.socket().cancel(ignored);  // the hang-up watch; the call is watched again if it runs
    unconfirmed_.reset();
    {
        std::lock_guard lock(ctx_.mutex);
        ctx_.credentials.forget(credentials);
    }
    check_password(std::move(credentials), std::move(stored));
}

// Waits until the socket is readable but takes nothing from it: MSG_PEEK leaves the bytes for the
// next read, and MSG_DONTWAIT keeps a false wake-up from blocking the loop. The flag is seen only
// by a job that has not started its call.
void HttpSession::watch_for_hang_up() {
    stream_.socket().async_wait(tcp::socket::wait_read,
                                [self = shared_from_this(), hung_up = hung_up_](beast::error_code ec) {
        if (ec) return;  // the reply came first
        char byte;
        const auto n = ::recv(self->stream_.socket().native_handle(), &byte, 1,
                              MSG_PEEK | MSG_DONTWAIT);
        // Bytes waiting are the next request, read after this reply; nothing means hung up.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) *hung_up = true;
    });
}

void HttpSession::send_json(unsigned status, std::string body, bool close) {
    response_.result(status);
    write_response(close, &body);
}

void HttpSession::send_error(unsigned status, int rpc_code, const std::string& message, bool close) {
    send_json(status, reply_text(error_reply(nullptr, rpc_code, message)), close);
}

void HttpSession::send_empty(unsigned status, bool close) {
    response_.result(status);
    write_response(close, nullptr);
}

void HttpSession::refuse_credentials() {
    response_.set(http::field::www_authenticate, "Basic realm=\"flx-appserver\"");
    // Once the request is fully read, the connection can stay open for another try with other
    // credentials. With a body pending it must close.
    send_error(401, code::refused_credentials, wire::refused_credentials_text, !parser_->is_done());
}

void HttpSession::write_response(bool close, const std::string* json_body) {
    beast::error_code ignored;
    stream_.socket().cancel(ignored);  // the hang-up watch, when one is waiting
    keep_alive_ = !close && !ctx_.stopping && parser_ && parser_->is_header_done() && parser_->get().keep_alive();
    deadline_.expires_after(write_timeout);
    // The reply written out whole here and sent in one write: Beast's serializer walks the
    // fields through several layers of buffer views for each reply, and with the head and the
    // body as two buffers through TLS some replies never reached the balancer. The fields every
    // reply has are written straight; response_ holds only the status and the rarer fields.
    constexpr std::size_t room_for_head = 512;
    const std::size_t body_size = json_body ? json_body->size() : 0;
    wire_.clear();
    wire_.reserve(room_for_head + body_size);
    const auto put = [&](beast::string_view piece) { wire_.append(piece.data(), piece.size()); };
    put("HTTP/1.1 ");
    put(std::to_string(response_.result_int()));
    put(" ");
    put(response_.reason());
    put("\r\n");
    if (json_body) {
        put("Content-Type: ");
        put(json_type);
        put("\r\n");
    }
    // No length on a reply that may have no body.
    if (response_.result() != http::status::no_content) {
        put("Content-Length: ");
        put(std::to_string(body_size));
        put("\r\n");
    }
    if (!keep_alive_) put("Connection: close\r\n");
    for (const auto& field : response_) {
        put(field.name_string());
        put(": ");
        put(field.value());
        put("\r\n");
    }
    put("\r\n");
    if (json_body) put(*json_body);
    // A plain reply nearly always goes out whole at once: written here, its end needs no turn of
    // the event loop (a poll of the sockets and a handler run). Only what the socket did not take
    // is left to the loop.
    beast::error_code ec;
    const std::size_t sent = stream_.write_now(asio::buffer(wire_), ec);
    if (ec || sent == wire_.size()) {
        auto self = shared_from_this();
        // A next request already read would be served from within this one; from the loop
        // instead, so that a client sending many at once cannot stack them up.
        if (buffer_.size() > 0) return asio::post(stream_.get_executor(), [self, ec] { self->on_written(ec); });
        return on_written(ec);
    }
    asio::async_write(stream_, asio::buffer(wire_) + sent, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        self->on_written(ec);
    });
}

void HttpSession::on_written(beast::error_code ec) {
    const bool keep_alive = !ec && keep_alive_;
    finish_call();
    if (!keep_alive && !ec && parser_ && !parser_->is_done()) return discard_then_close();
    if (!keep_alive) return close();
    parser_.reset();
    await_request();
}

void HttpSession::discard_then_close() {
    // The client may still be sending the body refused: closing now would reset the connection
    // and lose the reply before it is read. Reading on for a bounded while lets it arrive.
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    deadline_.expires_after(discard_time);
    discard_rest(0);
}

// The deadline is not renewed between reads, so a client sending slowly is cut off by time and a
// fast one by volume.
void HttpSession::discard_rest(std::size_t discarded) {
    if (discarded > max_discarded_bytes) return close();
    // Without this the buffer would exceed its maximum, as each read asks for all of it, and
    // prepare would throw.
    buffer_.clear();
    stream_.async_read_some(buffer_.prepare(max_buffered_bytes),
                            [self = shared_from_this(), discarded](beast::error_code ec, std::size_t n) {
                                if (ec) return self->close();
                                self->discard_rest(discarded + n);
                            });
}

// The phase makes this safe to repeat: on_written ends the call, and the close that may follow
// finds it idle and does not count it down twice.
void HttpSession::finish_call() {
    if (phase_ != Phase::in_call) return;
    phase_ = Phase::idle;
    ctx_.call_finished();
}

void HttpSession::close() {
    finish_call();
    // Before the socket closes: a client that saw it closed and connects again must find the
    // place free, not still taken until this session is freed.
    give_up_place();
    deadline_.cancel();
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.socket().close(ignored);
}

}  // namespace appserver
