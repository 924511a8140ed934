// The thirteen remote methods of the server object FLX00900.rdmPrevEntrada.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <nlohmann/json.hpp>
#include "appserver/Auth.h"
#include "db/Database.h"

namespace appserver {

// A credential taken from the server's memory rather than checked for this call: the operator
// it was checked against, and the code as the caller typed it.
struct RememberedCredential {
    std::string login_code;
    StoredOperator stored;
};

// Thrown when a remembered credential no longer matches the stored operator (the password was
// changed, or the operator removed): the transport checks the password again.
struct StaleCredential {
    std::optional<StoredOperator> stored;
};

// What a method works with: the authenticated operator and a connection of its own.
class CallContext {
public:
    CallContext(db::Connection& conn, std::string operator_code, std::string sent_change_key = {},
                std::optional<RememberedCredential> remembered = {})
        : conn_(conn), operator_(std::move(operator_code)), sent_change_key_(std::move(sent_change_key)),
          remembered_(std::move(remembered)) {}
    db::Connection& conn() const { return conn_; }
    const std::string& operator_code() const { return operator_; }
    // The Idempotency-Key the caller sent with a change (empty: none): the same key again means
    // the same change sent again.
    const std::string& sent_change_key() const { return sent_change_key_; }
    // Refuses the call unless the operator may use the company (confirming the credential first).
    void require_company(const std::string& company) const;
    // The parameters of a statement that carries operator_may_use (Store.h): :OPERADOR, and
    // :SENHAHASH, the stored hash a remembered credential was checked against (null when there
    // is nothing left to confirm), so that the statement confirms the credential as it runs.
    void add_operator(db::Params& params) const;
    // Confirms a remembered credential against the stored operator, once per call; throws
    // StaleCredential when it no longer matches.
    void confirm_operator() const;
private:
    db::Connection& conn_;
    std::string operator_;
    std::string sent_change_key_;
    mutable std::optional<RememberedCredential> remembered_;
};

// Whether the method's statements confirm a remembered credential themselves (through
// operator_may_use and add_operator), so that no confirmation need go before it.
bool confirms_credential_itself(const std::string& method);

// Whether the method only reads a few rows under one key range (one client's month, one
// client's day, the operator): quick enough to run on the event loop's own thread when nothing
// else is under way, which spares a quiet call the hand-off to a worker and back.
bool is_short_read(const std::string& method);

// The JSON text of the method's reply `result`, which the transport frames as it sends it.
// Throws RpcError for refusals and db::Error for the database's.
using Method = std::function<std::string(const nlohmann::json& params, const CallContext&)>;

// Empty when there is no method of that name.
const Method* find_method(const std::string& name);

}  // namespace appserver
