// The flx-appserver a scenario file runs against: a child process on loopback, started on the
// file's database, stopped and started again on the same port, and never outliving the runner.
#pragma once
#include "tools/process/AppServerProcess.h"

#include <string>

namespace scenario {

class AppServer {
public:
    AppServer(std::string program, std::string dbUrl);
    // Stops a running server.
    ~AppServer();
    AppServer(const AppServer&) = delete;
    AppServer& operator=(const AppServer&) = delete;

    // Starts the server and waits for its "listening on" line: on a free port the first time,
    // on the same port after that. Raises std::runtime_error with what the server printed when
    // it does not come up. Nothing when it runs already.
    void Start();
    // SIGTERM, then waits for it to end. Nothing when it is not running.
    void Stop();
    int Port() const { return port_; }

private:
    flx_process::AppServerProcess process_;
    std::string dbUrl_;
    int port_ = 0;
};

}  // namespace scenario
