// Changes sent twice. A workstation whose call broke off (its server died, the network failed)
// cannot tell whether its change was applied, so it sends the same change again under the same
// Idempotency-Key, to whichever server answers now. The first application stores the key in its
// own transaction; the second finds it and gets the first one's count instead of a second
// application.
#pragma once
#include <functional>
#include "appserver/Methods.h"

namespace appserver {

// Runs `apply` (the call's changes, returning how many entries they stored or removed) in one
// transaction, at most once per key of the operator within a day, and gives back its count; a
// key already applied gives back the count of that application. Without a key: just once here.
long long apply_once(const CallContext& ctx, const std::function<long long()>& apply);

// For a write that is one statement, its own transaction, and records its key itself: the part
// of a data-modifying WITH that stores the call's key with the count of the rows that `source`,
// an earlier part, returns, when it returns any (with its parameters added to `params`, the
// operator being :OPERADOR); empty when the call has no key.
std::string key_insert_after(const CallContext& ctx, const std::string& source, db::Params& params);

// Runs such a write, at most once per key of the operator: a copy of a change already applied
// fails on what the first one left (the entry, or the key itself) and is answered with the first
// application's count instead. A copy arriving while the first is under way on another server
// waits on the entry the first holds.
long long write_once(const CallContext& ctx, const std::function<long long()>& write);

}  // namespace appserver
