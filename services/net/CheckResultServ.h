// Checks the reply of an application server call: gives its result, or raises its error text.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include "vcl/data/Packet.h"

namespace services {

// The reply's "result" (a data packet after a get call). When the reply reports a failure:
// with RaiseError, raises vcl::Exception with the failure's text; without it, shows the text
// through the error report and gives null. HelpContext is the help topic of the error (the
// error report here has none to show).
nlohmann::json CheckResultServ(const nlohmann::json& reply, bool RaiseError = true,
                               int HelpContext = 0);
// The same for a reply that is not needed afterwards: its result is moved out, not copied.
nlohmann::json CheckResultServ(nlohmann::json&& reply, bool RaiseError = true, int HelpContext = 0);

// The data packet of a get call's reply text (TNetConnection::AppServerText), read and checked
// in one pass; a failure raises vcl::Exception with its text, as CheckResultServ does, and a
// malformed packet vcl::EDatabaseError. A reply read with wire::packet_text_slack of spare
// capacity, as the plain connection reads one, is parsed where it lies.
vcl::CheckedPacket CheckPacketServ(const std::string& reply);

}  // namespace services
