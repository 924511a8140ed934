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

}  // namespace appserver
