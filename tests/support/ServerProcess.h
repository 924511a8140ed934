// A real flx-appserver process for a test: started on a database, its port read from its
// "listening on" line, all it prints kept in a file, stopped with SIGTERM (or killed).
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace flx_test {

class ServerProcess {
public:
    explicit ServerProcess(const std::string& db_url, const std::vector<std::string>& extra = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    // Sends SIGTERM and waits; gives the exit status as waitpid reports it.
    int stop();
    // Sends SIGTERM without waiting; wait() then gives the exit status.
    void terminate();
    int wait();
    // SIGKILL, no chance to finish anything.
    void kill();
    bool running() const { return pid_ > 0; }
    // Everything the server wrote to standard output and standard error so far.
    std::string output() const;

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string log_;
};

}  // namespace flx_test
