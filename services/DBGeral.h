// The host's shared data module: the one connection to the suite database that the reference
// queries of every screen read through.
#pragma once
#include <memory>
#include <string>

#include "db/Database.h"

namespace services {

class TdtmDBGeral {
public:
    // Opens the connection from a database URL ("sqlite:PATH" or "postgresql://..."), closing
    // the one open before. A failure raises vcl::Exception with a text for the user (without the
    // URL, which may hold a password) and leaves the module disconnected.
    void Connect(const std::string& url);
    // Takes over a connection the host (or a test) opened itself.
    void Connect(std::unique_ptr<db::Connection> connection);
    void Disconnect();
    bool Connected() const { return adcGeral_ != nullptr; }

    // The shared connection; raises vcl::Exception when the module is not connected.
    db::Connection& adcGeral();

private:
    std::unique_ptr<db::Connection> adcGeral_;
};

// The process's one shared data module.
TdtmDBGeral& dtmDBGeral();

}  // namespace services
