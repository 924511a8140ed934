// The HTTP side of flx-appserver: one endpoint per server object, Basic authentication, a pool
// of worker threads each with its own database connection, keep-alive and TCP_NODELAY.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include "appserver/Auth.h"
#include "db/Pool.h"

namespace httplib { class Server; }

namespace appserver {

constexpr const char* server_object = "FLX00900.rdmPrevEntrada";
constexpr std::size_t max_body_bytes = 8 * 1024 * 1024;

struct ServerOptions {
    std::string db_url;
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port
    std::size_t threads = 16;
};

class Server {
public:
    // Throws when the database cannot be used.
    explicit Server(const ServerOptions& options);
    ~Server();

    // Binds the listening socket; returns the port, or throws when it cannot be bound.
    int bind();
    // Serves until the listening socket is closed by stop() or fails.
    void run();
    // From another thread: takes no new calls, and returns once the replies of the calls under
    // way are written. Idle keep-alive connections are not waited for.
    void stop();
    // Whether stop() has been called.
    bool stopping();

private:
    // Refuses to start on a database that cannot be reached or has no forecast table.
    void check_database();
    struct HttpReply {
        int status;
        std::string body;  // empty for 401: nothing but the status
    };
    // Counts a request as under way until the logger sees its reply written; false when the
    // server is stopping and takes no new request.
    bool begin_request();
    HttpReply serve_rpc(const std::string& authorization, const std::string& body);

    ServerOptions options_;
    db::Pool pool_;
    Authenticator auth_;
    std::unique_ptr<httplib::Server> http_;
    std::mutex calls_mutex_;
    std::condition_variable calls_done_;
    int calls_running_ = 0;
    bool stopping_ = false;
};

}  // namespace appserver
