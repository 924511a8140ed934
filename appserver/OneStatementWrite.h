// A change set of one entry change written in one round trip on PostgreSQL.
#pragma once
#include <optional>
#include <vector>
#include "appserver/ApplyChanges.h"

namespace appserver {

// On PostgreSQL, a change set of a single entry change is written by one data-modifying WITH:
// the change (with the operator's grant as its condition), its history rows and the call's key,
// a statement that is its own transaction, all or nothing. Gives nothing for any other change
// set (or on SQLite, whose transaction costs no round trips): the caller applies it in a
// transaction of its own.
std::optional<long long> write_in_one_statement(const CallContext& ctx, const std::vector<Change>& changes,
                                                ChangeTable table, const char* inserted);

}  // namespace appserver
