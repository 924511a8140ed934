// The workstation session: who is logged in and where the suite's servers are. Settings live in
// memory only; the operator's password is never written anywhere.
#pragma once
#include <string>
#include "services/net/ServerSecurity.h"

namespace services {

struct TSession {
    std::string OperatorCode;      // the logged-in operator (OPERADOR.CDOPERADOR)
    std::string OperatorPassword;  // sent to the application server as HTTP Basic credentials
    std::string WebURL = "127.0.0.1";  // the application server's host
    int WebPort = 0;                   // and its port
    ServerSecurity WebSecurity;        // TLS and the authority it trusts, or plain HTTP
    std::string DatabaseURL;           // the suite database of the shared connection
    std::string ReportFolder;          // where the report definitions are kept

    // Forgets who is logged in (the password is overwritten before it is released).
    void Logout();
};

// The process's one session.
TSession& Session();

}  // namespace services
