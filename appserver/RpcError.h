// The errors a remote call answers with: a JSON-RPC error code and a text fit to show the user.
#pragma once
#include <stdexcept>
#include <string>
#include "wire/RefusedCredentials.h"

namespace appserver {

namespace code {
constexpr int parse_error = -32700;       // the body is not JSON
constexpr int invalid_request = -32600;   // JSON, but not a request
constexpr int method_not_found = -32601;
constexpr int invalid_params = -32602;    // wrong number or type of arguments, malformed change set
constexpr int server_error = -32000;      // anything else; the text carries no internal detail
constexpr int rule_refused = -32001;      // duplicate, unknown company or client, value not above zero, date invalid
constexpr int conflict = -32002;          // the row changed or vanished since it was loaded
constexpr int company_not_granted = -32003;
constexpr int database_unavailable = -32004;  // HTTP 503: the database cannot be reached
constexpr int database_read_only = -32005;    // the database takes no writes
constexpr int disk_full = -32006;             // the database has no room to write
constexpr int overloaded = -32007;            // HTTP 503: too many calls waiting; try again
constexpr int too_many_attempts = -32008;     // HTTP 429: too many wrong passwords; wait
constexpr int refused_credentials = wire::refused_credentials_code;  // HTTP 401: wrong code or password
}  // namespace code

class RpcError : public std::runtime_error {
public:
    RpcError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }
private:
    int code_;
};

[[noreturn]] inline void invalid_params(const std::string& message) {
    throw RpcError(code::invalid_params, message);
}

}  // namespace appserver
