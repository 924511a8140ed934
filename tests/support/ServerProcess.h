// A real flx-appserver process for a test: the one this build made, started on a database on a
// free loopback port, all it prints kept in a file, stopped with SIGTERM (or killed).
#pragma once
#include "tools/process/AppServerProcess.h"

#include <string>
#include <vector>

namespace flx_test {

class ServerProcess : public flx_process::AppServerProcess {
public:
    explicit ServerProcess(const std::string& db_url, const std::vector<std::string>& extra = {});
};

}  // namespace flx_test
