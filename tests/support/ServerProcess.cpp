// The flx-appserver of this build, started for a test.
#include "tests/support/ServerProcess.h"

namespace flx_test {

ServerProcess::ServerProcess(const std::string& db_url, const std::vector<std::string>& extra)
    : AppServerProcess(FLX_APPSERVER) {
    start(db_url, 0, extra);
}

}  // namespace flx_test
