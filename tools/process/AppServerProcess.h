// A flx-appserver child process on loopback, for the tests and the scenario runner: started on a
// database, its port read from its "listening on" line, all it prints kept in a file.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace flx_process {

class AppServerProcess {
public:
    explicit AppServerProcess(std::string program);
    // Kills a server still running and removes its log.
    ~AppServerProcess();
    AppServerProcess(const AppServerProcess&) = delete;
    AppServerProcess& operator=(const AppServerProcess&) = delete;

    // Starts the server on db_url, listening on 127.0.0.1:port (0: a free port), and waits for
    // its ready line; gives the port. The log starts afresh. The server gets SIGTERM should this
    // process die first. Raises std::runtime_error with what the server printed when it does
    // not come up. Nothing when it runs already.
    int start(const std::string& db_url, int port = 0, const std::vector<std::string>& extra = {});
    // Sends SIGTERM and waits; gives the exit status as waitpid reports it (-1: not running).
    int stop();
    // Sends SIGTERM without waiting; wait() then gives the exit status.
    void terminate();
    int wait();
    // SIGKILL, no chance to finish anything.
    void kill();
    bool running() const { return pid_ > 0; }
    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    // Everything the server wrote to standard output and standard error since it was started.
    std::string output() const;

private:
    void spawn(std::vector<std::string> args);
    void await_ready();

    std::string program_;
    std::string log_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace flx_process
