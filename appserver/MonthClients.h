// The clients of a company's month, in inscription order: the month view's list of clients.
#pragma once
#include <string>
#include "appserver/Methods.h"

namespace appserver {

// The packet of the clients that have an entry of `company` between `first` and `last`, by
// inscription and then code, in byte order on both backends. Refuses a company the operator
// may not use.
std::string month_clients_packet(const CallContext& ctx, const std::string& company, const db::Date& first,
                                 const db::Date& last);

}  // namespace appserver
