// Request reading, method dispatch and error replies. An unexpected failure is logged with the
// method and the error's own text, never the arguments or credentials; the reply carries no
// internal detail.
#include "appserver/Rpc.h"
#include "appserver/FailureLog.h"
#include "appserver/JsonShape.h"
#include "appserver/RpcError.h"
#include "appserver/Store.h"

namespace appserver {
namespace {

using nlohmann::json;

// An id sent as null passes, since JSON-RPC allows it; read_request refuses only an id that is
// absent or of another kind, such as a list.
bool valid_id(const json& id) { return id.is_string() || id.is_number() || id.is_null(); }

// The id as the reply gives it back; a whole number, what clients send, written straight.
std::string id_text(const json& id) {
    // Unsigned is tested first because is_number_integer is true for unsigned values too:
    // 18446744073709551615 read as signed would come back as -1.
    if (id.is_number_unsigned()) return std::to_string(id.get<json::number_unsigned_t>());
    if (id.is_number_integer()) return std::to_string(id.get<json::number_integer_t>());
    // Strings need quotes and escapes, so these, fractions and null go through the serializer.
    return reply_text(id);
}

// The credential is confirmed before the method is looked up, so an unknown name is reported only
// after that check. What confirm_operator throws is not caught here: it passes through answer to
// the caller.
ReplyText run(const ReadRequest& request, const CallContext& ctx) {
    const json& id = request.id;
    const std::string& name = request.method;
    if (!confirms_credential_itself(name)) ctx.confirm_operator();
    const Method* method = find_method(name);
    if (!method) return error_reply_text(id, code::method_not_found, "Método desconhecido.");
    // Stands in for absent params, and must outlive the reference bound to it below.
    const json no_params = json::array();
    const json& params = request.params ? *request.params : no_params;
    // Arguments by name, in an object, are refused too, and so is an explicit null.
    if (!params.is_array())
        return error_reply_text(id, code::invalid_params, "Os parâmetros devem ser uma lista.");
    try {
        // The method's text is spliced in unparsed, so it must be one complete JSON value: id 7
        // and [] give {"jsonrpc":"2.0","id":7,"result":[]}. The error code stays 0.
        return {"{\"jsonrpc\":\"2.0\",\"id\":" + id_text(id) + ",\"result\":" + (*method)(params, ctx) + "}"};
    } catch (const RpcError& e) {
        // RpcError is also a std::exception, so this handler has to come before the general one,
        // which would hide its code and text.
        return error_reply_text(id, e.code(), e.what());
    } catch (const db::Error& e) {
        // The caller gets the translated error, while the database's own text goes only to the
        // log.
        const RpcError shown = error_from_db(e);
        log_failure(name, shown, e.what());
        return error_reply_text(id, shown.code(), shown.what());
    } catch (const std::exception& e) {
        log_failure(name, RpcError(code::server_error, ""), e.what());
        return error_reply_text(id, code::server_error, "Erro interno no servidor de aplicação.");
    }
}

}  // namespace

// Codes without a case log nothing, so a database error translated to a refusal such as conflict
// leaves no entry.
void log_failure(const std::string& method, const RpcError& shown, const char* detail) {
    switch (shown.code()) {
        case code::database_unavailable: return failure_log().note("database unavailable", detail);
        case code::database_read_only: return failure_log().note("database takes no writes", detail);
        case code::disk_full: return failure_log().note("no room left to write", detail);
        case code::server_error: return failure_log().note(method + " failed", detail);
    }
}

// Compact output with accents kept as UTF-8; without the replace handler, dump would throw on
// invalid bytes.
std::string reply_text(const json& reply) {
    return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

json error_reply(const json& id, int code, const std::string& message) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

ReplyText error_reply_text(const json& id, int code, const std::string& message) {
    return {reply_text(error_reply(id, code, message)), code};
}

namespace {

// The filled refusal is what makes answer skip run.
ReadRequest refused(ReplyText reply) { return {json(), std::string(), std::nullopt, std::move(reply)}; }

// The members of a body read whole, taken out of its tree.
RequestMembers members_of(json& request) {
    // A member not found stays empty, which keeps it distinct from one sent as null.
    RequestMembers members;
    const auto take = [&](const char* name, std::optional<json>& member) {
        if (const auto it = request.find(name); it != request.end()) member = std::move(*it);
    };
    take("jsonrpc", members.jsonrpc);
    take("id", members.id);
    take("method", members.method);
    take("params", members.params);
    return members;
}

}  // namespace

ReadRequest read_request(const std::string& body) {
    // An empty result only means the body needs the full read below, which also finds the reason
    // for a refusal.
    auto usual = read_usual_request(body);
    if (!usual) {
        json request;
        switch (read_json(body, request)) {
            case JsonShape::ok: break;
            case JsonShape::not_json:
                return refused(error_reply_text(nullptr, code::parse_error, "Requisição ilegível: não é um JSON válido."));
            case JsonShape::too_deep:
                return refused(error_reply_text(nullptr, code::invalid_request,
                                                "Requisição inválida: listas e objetos aninhados em excesso."));
            case JsonShape::duplicate_key:
                return refused(error_reply_text(nullptr, code::invalid_request,
                                                "Requisição inválida: um nome aparece duas vezes no mesmo objeto."));
        }
        if (!request.is_object()) return refused(error_reply_text(nullptr, code::invalid_request, "Requisição inválida."));
        usual = members_of(request);
    }
    RequestMembers& members = *usual;
    // Copied, not moved, because a refusal below still has to give the id back.
    const json id = members.id.value_or(json());
    // Without an id the call would be a notification, which gets no reply: refused instead.
    if (members.jsonrpc.value_or(json()) != "2.0" || !members.method || !members.method->is_string() ||
        !members.id || !valid_id(id))
        return refused(error_reply_text(valid_id(id) ? id : json(), code::invalid_request, "Requisição inválida."));
    // Moving is right only after the checks above: get_ref throws if the method is not a string.
    return {std::move(*members.id), std::move(members.method->get_ref<std::string&>()), std::move(members.params),
            std::nullopt};
}

ReplyText answer(const ReadRequest& read, const CallContext& ctx) {
    ReplyText reply = read.refusal ? *read.refusal : run(read, ctx);
    // A refusal, too, is given only to a credential that still holds.
    if (reply.error_code != 0) try {
        // Any exception but db::Error leaves answer here and takes the place of the reply.
        ctx.confirm_operator();
    } catch (const db::Error&) {
        // The database failed already; the reply says so.
    }
    return reply;
}

ReplyText handle_request(const std::string& body, const CallContext& ctx) { return answer(read_request(body), ctx); }

}  // namespace appserver
