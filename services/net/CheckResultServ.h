// Checks the reply of an application server call: gives its result, or raises its error text.
#pragma once
#include <nlohmann/json.hpp>

namespace services {

// The reply's "result" (a data packet after a get call). When the reply reports a failure:
// with RaiseError, raises vcl::Exception with the failure's text; without it, shows the text
// through the error report and gives null. HelpContext is the help topic of the error (the
// error report here has none to show).
nlohmann::json CheckResultServ(const nlohmann::json& reply, bool RaiseError = true,
                               int HelpContext = 0);

}  // namespace services
