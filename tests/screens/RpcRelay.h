// A relay on loopback between the screen and a real flx-appserver: forwards every request as it
// came, records connects and calls in the event log, and can answer chosen methods with a server
// error instead, to show what the screen does when a call fails.
#pragma once
#include <memory>
#include <mutex>
#include <map>
#include <string>
#include <thread>

#include "tests/screens/EventLog.h"

namespace httplib { class Server; }

namespace flx_test {

class RpcRelay {
public:
    RpcRelay(int serverPort, EventLog& log);
    ~RpcRelay();
    RpcRelay(const RpcRelay&) = delete;
    RpcRelay& operator=(const RpcRelay&) = delete;

    int port() const { return port_; }
    // Calls of `method` get this error text as the server's answer until cleared.
    void Fail(const std::string& method, const std::string& text = "Falha simulada no servidor.");
    void ClearFailures();

private:
    std::string FailureFor(const std::string& method) const;

    int serverPort_;
    EventLog& log_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> failures_;
};

}  // namespace flx_test
