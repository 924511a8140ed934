// The database as the methods use it: a pool of connections (one per worker), transactions
// retried when the store is busy, and database errors turned into user-fit call errors.
#pragma once
#include <functional>
#include <string>
#include "appserver/RpcError.h"
#include "db/Database.h"
#include "db/Pool.h"

namespace appserver {

// The call error for a database error: broken rules keep their meaning (duplicate entry,
// unknown company or client, value not above zero); everything else is a plain server error
// whose text says nothing of the database.
RpcError error_from_db(const db::Error& e);

// The SQL condition that the call's operator, parameter :OPERADOR, may use the company that
// `company` (a column or a parameter) names, and that his stored hash is still :SENHAHASH when
// that is not null (CallContext::add_operator gives both): a statement that carries it checks
// the grant and the credential itself.
std::string operator_may_use(const std::string& company);

// Runs `work` in one transaction on `conn`, all or nothing, and starts it again when the store
// reports it busy (SQLite's writer lock, PostgreSQL serialization failures and dead locks).
long long in_transaction(db::Connection& conn, const std::function<long long()>& work);

}  // namespace appserver
