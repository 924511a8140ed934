// JSON-RPC 2.0 over one request body: reads the request, runs the method, and writes the reply,
// turning every failure into an error object whose text is fit to show the user.
#pragma once
#include <string>
#include <nlohmann/json.hpp>
#include "appserver/Methods.h"
#include "appserver/RpcError.h"

namespace appserver {

// The reply as sent; text that is not valid UTF-8 is replaced rather than failing the call.
std::string reply_text(const nlohmann::json& reply);

nlohmann::json error_reply(const nlohmann::json& id, int code, const std::string& message);

// Writes a failure the operator of the server must know of (the database's, or an unexpected
// one) to the failure log; refusals of the call itself are not logged.
void log_failure(const std::string& method, const RpcError& shown, const char* detail);

// The reply to one request body, made for the operator of `ctx`.
nlohmann::json handle_request(const std::string& body, const CallContext& ctx);

}  // namespace appserver
