// The HTTP side of flx-appserver: one endpoint per server object, Basic authentication, a pool
// of worker threads each with its own database connection, keep-alive and TCP_NODELAY.
#pragma once
#include <cstddef>
#include <memory>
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
    explicit Server(const ServerOptions& options);
    ~Server();

    // Binds the listening socket; returns the port, or throws when it cannot be bound.
    int bind();
    // Serves until stop(); the calls under way are finished first.
    void run();
    // Safe from another thread.
    void stop();

private:
    void serve_rpc(const std::string& authorization, const std::string& body, std::string& reply,
                   int& status);

    ServerOptions options_;
    db::Pool pool_;
    Authenticator auth_;
    std::unique_ptr<httplib::Server> http_;
};

}  // namespace appserver
