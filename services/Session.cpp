// The process-wide session object.
#include "services/Session.h"
#include <algorithm>

namespace services {

void TSession::Logout() {
    std::fill(OperatorPassword.begin(), OperatorPassword.end(), '\0');
    OperatorPassword.clear();
    OperatorCode.clear();
}

TSession& Session() {
    // Built on the first call; later calls return the same object, so a changed setting reaches
    // every reader.
    static TSession session;
    return session;
}

}  // namespace services
