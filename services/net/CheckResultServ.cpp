// Reply checking for application server calls.
#include "services/net/CheckResultServ.h"
#include "vcl/Dialogs.h"
#include "vcl/Exceptions.h"

namespace services {
namespace {

const char* const unreadable_reply = "Resposta inválida do servidor de aplicação.";

// The failure's text, or empty when the reply carries a result.
std::string failure_text(const nlohmann::json& reply) {
    if (!reply.is_object()) return unreadable_reply;
    if (const auto error = reply.find("error"); error != reply.end()) {
        if (error->is_object()) {
            const auto message = error->find("message");
            if (message != error->end() && message->is_string() && !message->empty())
                return message->get<std::string>();
        }
        return "O servidor de aplicação recusou a operação.";
    }
    if (!reply.contains("result")) return unreadable_reply;
    return {};
}

}  // namespace

nlohmann::json CheckResultServ(const nlohmann::json& reply, bool RaiseError, int /*HelpContext*/) {
    const std::string failure = failure_text(reply);
    if (failure.empty()) return reply["result"];
    if (RaiseError) throw vcl::Exception(failure);
    vcl::Dialogs().ShowError(failure);
    return nullptr;
}

}  // namespace services
