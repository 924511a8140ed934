// flx-appserver's serving: one event loop owns every connection (reading heads and bodies,
// writing replies, time-outs and limits), and hands the blocking work to worker threads: the
// database calls to a pool sized for the database, the password hashes to a few of their own. An
// idle or slow client holds no worker; when too much work waits, a call is answered 503 at once.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace appserver {

constexpr const char* server_object = "FLX00900.rdmPrevEntrada";
constexpr std::size_t max_body_bytes = 8 * 1024 * 1024;

struct ServerOptions {
    std::string db_url;
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port
    std::size_t threads = 16;  // database workers, each with its own connection
    // Threads of the event loop; 0: one per core, at most four.
    std::size_t loop_threads = 0;
    // At a stop, how long the calls under way may take to be answered.
    std::chrono::seconds drain{10};
    // A keep-alive connection with no request coming is closed after this.
    std::chrono::seconds idle{15};
    // A request must arrive whole, head and body, within this of its first byte.
    std::chrono::seconds request{20};
    std::size_t max_connections = 4096;
    // Many workstations may share an address behind a router.
    std::size_t max_connections_per_address = 1024;
    // TLS on every connection when both are given (PEM files: the certificate chain, its key).
    std::string tls_certificate;
    std::string tls_key;
};

class Server {
public:
    // Throws, saying why, when the database cannot be used: a file that does not exist (none is
    // created), a server that cannot be reached, no schema, or a database that takes no writes.
    explicit Server(const ServerOptions& options);
    ~Server();

    // Binds the listening socket; returns the port, or throws when it cannot be bound (another
    // server on the port gets "address already in use": the port is never shared).
    int bind();
    // Serves on this thread until stop() has closed every connection.
    void run();
    // From another thread: takes no new calls, closes idle connections, and returns once the
    // replies of the calls under way are written, or after the drain time at the latest.
    void stop();
    bool stopping() const { return stopping_; }

private:
    struct Loop;
    std::unique_ptr<Loop> loop_;
    std::atomic<bool> stopping_{false};
    std::mutex drain_mutex_;
    std::condition_variable drained_cv_;
    bool drained_ = false;
};

}  // namespace appserver
