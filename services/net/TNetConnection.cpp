// The application server connection over cpp-httplib.
#include "services/net/TNetConnection.h"
#include <httplib.h>
#include <cstdint>
#include <iostream>
#include <random>
#include "services/Session.h"
#include "services/net/CallWaiter.h"
#include "vcl/Dialogs.h"
#include "vcl/Exceptions.h"

namespace services {
namespace {

const char* const unreachable = "Não foi possível comunicar com o servidor de aplicação.";
const char* const refused_login = "Operador ou senha inválidos.";

nlohmann::json failure_reply(const nlohmann::json& id, const std::string& message) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", -32000}, {"message", message}}}};
}

// A reply body that is itself a JSON-RPC reply is used as it stands, whatever the status.
bool is_rpc_reply(const nlohmann::json& body) {
    return body.is_object() && (body.contains("result") || body.contains("error"));
}

// No reply from a server: the connection failed, or a balancer answered for a server that
// went away (502, 503 and 504 with a body of its own rather than the server's JSON-RPC reply).
bool broke_off(const httplib::Result& res) {
    if (!res) return true;
    if (res->status != 502 && res->status != 503 && res->status != 504) return false;
    return !is_rpc_reply(nlohmann::json::parse(res->body, nullptr, false));
}

// 128 bits from the system's random source, in hex: a key no other change will have.
std::string new_change_key() {
    std::random_device random;
    static const char* const digits = "0123456789abcdef";
    std::string key;
    for (int quarter = 0; quarter < 4; ++quarter) {
        std::uint32_t bits = random();
        for (int i = 0; i < 8; ++i, bits >>= 4) key += digits[bits & 15];
    }
    return key;
}

TNetConnection::CallObserver& call_observer() {
    static TNetConnection::CallObserver observer;
    return observer;
}

}  // namespace

void TNetConnection::SetCallObserver(CallObserver observer) { call_observer() = std::move(observer); }

TNetConnection::TNetConnection() = default;
TNetConnection::~TNetConnection() = default;

void TNetConnection::Fail(const std::string& message) {
    Close();
    if (ThrowException) throw vcl::Exception(message);
    vcl::Dialogs().ShowError(message);
}

std::unique_ptr<httplib::ClientImpl> TNetConnection::MakeClient() const {
    auto client = MakeServerClient(Host, Port, Session().WebSecurity);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    client->set_connection_timeout(ConnectTimeout, 0);
    client->set_read_timeout(CallTimeout, 0);
    client->set_write_timeout(CallTimeout, 0);
    const auto& session = Session();
    if (!session.OperatorCode.empty())
        client->set_basic_auth(session.OperatorCode, session.OperatorPassword);
    return client;
}

void TNetConnection::Open() {
    if (connected_) return;
    if (BeforeConnect) BeforeConnect(*this);
    const std::string where = Where();
    const auto& security = Session().WebSecurity;
    if (security.Plain) WarnPlain(where);
    auto client = MakeClient();
    const auto res = WaitForResult([&] { return client->Options(Path().c_str()); });
    if (!res) {
        const auto tls = DescribeTlsFailure(*client, static_cast<int>(res.error()), where, security);
        return Fail(!tls.empty() ? tls : "Não foi possível conectar ao servidor de aplicação em " + where + ".");
    }
    if (res->status == 404)
        return Fail("O servidor de aplicação em " + where + " não oferece o objeto " +
                    ServerName + ".");
    if (res->status >= 300) {
        // The server's own reason, when it gave one (a TLS server asked in plain HTTP says so).
        const auto body = nlohmann::json::parse(res->body, nullptr, false);
        const bool said = is_rpc_reply(body) && body.contains("error") && body["error"].is_object() &&
                          body["error"].value("message", nlohmann::json()).is_string();
        return Fail("O servidor de aplicação em " + where + " recusou a conexão" +
                    (said ? ": " + body["error"]["message"].get<std::string>() : std::string(".")));
    }
    client_ = std::move(client);
    connected_ = true;
}

void TNetConnection::Close() {
    client_.reset();
    connected_ = false;
}

nlohmann::json TNetConnection::Params(const std::vector<TNetArg>& args) {
    auto params = nlohmann::json::array();
    for (const auto& arg : args)
        std::visit([&](const auto& v) { params.push_back(v); }, arg);
    return params;
}

nlohmann::json TNetConnection::AppServer(const std::string& method,
                                         const std::vector<TNetArg>& args) {
    return Call(method, Params(args));
}

std::string TNetConnection::AppServerText(const std::string& method,
                                          const std::vector<TNetArg>& args) {
    return CallText(method, Params(args));
}

nlohmann::json TNetConnection::Call(const std::string& method, const nlohmann::json& params) {
    auto reply = nlohmann::json::parse(CallText(method, params), nullptr, false);
    if (is_rpc_reply(reply)) return reply;
    return failure_reply(nullptr, "Resposta inválida do servidor de aplicação.");
}

std::string TNetConnection::CallText(const std::string& method, const nlohmann::json& params) {
    if (!connected_) {
        Open();
        if (!connected_) vcl::Abort();
    }
    const nlohmann::json id = next_id_++;
    const nlohmann::json request = {
        {"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}};
    if (const auto& observer = call_observer()) observer(method, params);
    const bool read = method.rfind("Get", 0) == 0;
    httplib::Headers headers;
    if (!read) headers.emplace("Idempotency-Key", new_change_key());
    const std::string body_text = request.dump();
    const auto send = [&] {
        return WaitForResult(
            [&] { return client_->Post(Path().c_str(), headers, body_text, "application/json"); });
    };
    auto res = send();
    if (broke_off(res)) {
        std::cerr << "flx-suite: the call " << method
                  << " got no reply from the application server; sent once more" << std::endl;
        ++resent_calls_;
        client_ = MakeClient();
        res = send();
    }
    if (!res) {
        const auto tls = DescribeTlsFailure(*client_, static_cast<int>(res.error()), Where(),
                                            Session().WebSecurity);
        Close();
        return failure_reply(id, tls.empty() ? unreachable : tls).dump();
    }
    if (res->status == 401) return failure_reply(id, refused_login).dump();
    if (res->status == 200) return std::move(res->body);
    const auto body = nlohmann::json::parse(res->body, nullptr, false);
    if (is_rpc_reply(body)) return body.dump();
    return failure_reply(id, "O servidor de aplicação não atendeu a chamada (HTTP " +
                                 std::to_string(res->status) + ").")
        .dump();
}

}  // namespace services
