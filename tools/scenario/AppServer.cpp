// The scenario's server kept on one port across restarts.
#include "tools/scenario/AppServer.h"

namespace scenario {

AppServer::AppServer(std::string program, std::string dbUrl)
    : process_(std::move(program)), dbUrl_(std::move(dbUrl)) {}

AppServer::~AppServer() { Stop(); }

void AppServer::Start() { port_ = process_.start(dbUrl_, port_); }

void AppServer::Stop() { process_.stop(); }

}  // namespace scenario
