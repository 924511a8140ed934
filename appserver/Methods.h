// The thirteen remote methods of the server object FLX00900.rdmPrevEntrada.
#pragma once
#include <functional>
#include <string>
#include <nlohmann/json.hpp>
#include "db/Database.h"

namespace appserver {

// What a method works with: the authenticated operator and a connection of its own.
class CallContext {
public:
    CallContext(db::Connection& conn, std::string operator_code, std::string sent_change_key = {})
        : conn_(conn), operator_(std::move(operator_code)), sent_change_key_(std::move(sent_change_key)) {}
    db::Connection& conn() const { return conn_; }
    const std::string& operator_code() const { return operator_; }
    // The Idempotency-Key the caller sent with a change (empty: none): the same key again means
    // the same change sent again.
    const std::string& sent_change_key() const { return sent_change_key_; }
    // Refuses the call unless the operator may use the company.
    void require_company(const std::string& company) const;
private:
    db::Connection& conn_;
    std::string operator_;
    std::string sent_change_key_;
};

// The method's reply `result`. Throws RpcError for refusals and db::Error for the database's.
using Method = std::function<nlohmann::json(const nlohmann::json& params, const CallContext&)>;

// Empty when there is no method of that name.
const Method* find_method(const std::string& name);

}  // namespace appserver
