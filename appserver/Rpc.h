// JSON-RPC 2.0 over one request body: reads the request, runs the method, and writes the reply,
// turning every failure into an error object whose text is fit to show the user.
#pragma once
#include <optional>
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

// A reply as it is sent, and the code of its error (0 when it carries a result). A method's
// result is written into the text as the method made it, with no JSON tree in between.
struct ReplyText {
    std::string text;
    int error_code = 0;
};

ReplyText error_reply_text(const nlohmann::json& id, int code, const std::string& message);

// A request body read as JSON-RPC: the request's members, or the reply that refuses it as
// malformed.
struct ReadRequest {
    nlohmann::json id;
    std::string method;  // empty when refused
    std::optional<nlohmann::json> params;  // as sent, when sent
    std::optional<ReplyText> refusal;
};

ReadRequest read_request(const std::string& body);

// The reply to a request read, made for the operator of `ctx`.
ReplyText answer(const ReadRequest& read, const CallContext& ctx);

// The reply to one request body: read_request, then answer.
ReplyText handle_request(const std::string& body, const CallContext& ctx);

}  // namespace appserver
