// Reply checking for application server calls.
#include "services/net/CheckResultServ.h"
#include "vcl/Dialogs.h"
#include "vcl/Exceptions.h"

namespace services {
namespace {

const char* const unreadable_reply = "Resposta inválida do servidor de aplicação.";
const char* const refused = "O servidor de aplicação recusou a operação.";

// The failure's text, or empty when the reply carries a result.
std::string failure_text(const nlohmann::json& reply) {
    if (!reply.is_object()) return unreadable_reply;
    if (const auto error = reply.find("error"); error != reply.end()) {
        if (error->is_object()) {
            const auto message = error->find("message");
            if (message != error->end() && message->is_string() && !message->empty())
                return message->get<std::string>();
        }
        // An "error" that is no object, or that has no text under "message", still makes the reply
        // a failure, even beside a "result": {"error":5,"result":1} ends here.
        return refused;
    }
    // Only the key has to be there: {"result":null} passes and gives null.
    if (!reply.contains("result")) return unreadable_reply;
    return {};
}

// The failure of a reply: raised, or shown and then null.
nlohmann::json Failed(const std::string& failure, bool RaiseError) {
    if (RaiseError) throw vcl::Exception(failure);
    vcl::Dialogs().ShowError(failure);
    // The same null a successful call may give, so without RaiseError the returned value alone
    // does not tell the two apart.
    return nullptr;
}

}  // namespace

nlohmann::json CheckResultServ(const nlohmann::json& reply, bool RaiseError, int /*HelpContext*/) {
    const std::string failure = failure_text(reply);
    if (failure.empty()) return reply["result"];
    return Failed(failure, RaiseError);
}

nlohmann::json CheckResultServ(nlohmann::json&& reply, bool RaiseError, int /*HelpContext*/) {
    const std::string failure = failure_text(reply);
    // As a named parameter, reply is an lvalue, so without std::move the result would be copied.
    if (failure.empty()) return std::move(reply["result"]);
    return Failed(failure, RaiseError);
}

vcl::CheckedPacket CheckPacketServ(const std::string& reply) {
    vcl::PacketBuilder builder;
    wire::ReplyOutcome outcome;
    try {
        // The last argument is the spare room behind the text, which belongs to this very string;
        // a copy of it need not have any.
        outcome = wire::read_packet_reply(reply, builder, reply.capacity() - reply.size());
    } catch (const wire::PacketError& error) {
        if (error.unreadable()) throw vcl::Exception(unreadable_reply);
        vcl::RefusePacket(error);
    }
    switch (outcome.kind) {
        // The read has filled the builder by now; in the other outcomes whatever it holds is
        // dropped with it.
        case wire::ReplyOutcome::Kind::Result: return std::move(builder).Take();
        case wire::ReplyOutcome::Kind::Error:
            throw vcl::Exception(outcome.message.empty() ? refused : outcome.message);
        case wire::ReplyOutcome::Kind::Unreadable: break;
    }
    // Reached by the Unreadable outcome, which leaves the switch through its break.
    throw vcl::Exception(unreadable_reply);
}

}  // namespace services
