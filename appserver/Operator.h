// Who the authenticated operator is: the workstation's login, so that only the server reads the
// operators' password hashes.
#pragma once
#include <string>

#include <nlohmann/json.hpp>
#include "appserver/Methods.h"

namespace appserver {

// No parameters. {"CDOPERADOR": code as stored, "NMOPERADOR": name} of the caller.
std::string GetOperador(const nlohmann::json& params, const CallContext& ctx);

}  // namespace appserver
