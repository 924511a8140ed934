// The application server connection over cpp-httplib.
#include "services/net/TNetConnection.h"
#include <httplib.h>
#include <chrono>
#include <csignal>
#include <iostream>
#include <random>
#include <sys/random.h>
#include <thread>
#include "services/Session.h"
#include "services/net/CallWaiter.h"
#include "services/net/PlainHttp.h"
#include "wire/Packet.h"
#include "wire/RefusedCredentials.h"
#include "vcl/Dialogs.h"
#include "vcl/Exceptions.h"

namespace services {
namespace {

const char* const unreachable = "Não foi possível comunicar com o servidor de aplicação.";

nlohmann::json failure_reply(const nlohmann::json& id, const std::string& message,
                             int code = -32000) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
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

// 128 bits from the system's random source, in hex: a key no other change will have. One
// getrandom call; the C++ random device (several µs a key here) only where that call fails.
std::string new_change_key() {
    unsigned char bits[16];
    if (getrandom(bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits)) {
        std::random_device random;
        for (auto& byte : bits) byte = static_cast<unsigned char>(random());
    }
    static const char* const digits = "0123456789abcdef";
    std::string key;
    key.reserve(2 * sizeof bits);
    for (const unsigned char byte : bits) {
        key += digits[byte >> 4];
        key += digits[byte & 15];
    }
    return key;
}

TNetConnection::CallObserver& call_observer() {
    static TNetConnection::CallObserver observer;
    return observer;
}

TNetConnection::LoginAgain& login_again() {
    static TNetConnection::LoginAgain ask;
    return ask;
}

// A write to a connection the other side has closed (a balancer that dropped it, a server that
// went away) must fail that call, not end the program: a TLS write reports it by SIGPIPE, whose
// default ends the process. Plain sockets are written without the signal already. Set at each
// new connection (not once): a program may have put the default back meanwhile.
void ignore_broken_pipes() { std::signal(SIGPIPE, SIG_IGN); }

// One request on the connection in use: the plain one, or else cpp-httplib's TLS client. A POST
// carries a JSON body; an OPTIONS none.
httplib::Result send_on(httplib::ClientImpl* client, PlainHttpConnection* plain, const std::string& path,
                        const std::string& method, const httplib::Headers& headers, const std::string& body) {
    const bool post = method == "POST";
    if (plain) return plain->Send(method, path, headers, body, post ? "application/json" : "");
    if (!post) return client->Options(path.c_str(), headers);
    return client->Post(path.c_str(), headers, body, "application/json");
}

}  // namespace

void TNetConnection::SetCallObserver(CallObserver observer) { call_observer() = std::move(observer); }

void TNetConnection::SetLoginAgain(LoginAgain ask) { login_again() = std::move(ask); }

bool TNetConnection::RefusedCredentials(const nlohmann::json& reply) {
    if (!reply.is_object() || !reply.contains("error") || !reply["error"].is_object()) return false;
    const auto& error = reply["error"];
    return error.value("code", 0) == wire::refused_credentials_code;
}

// One login offered at a time: a call made while the dialog is up (by a timer) fails as before.
bool TNetConnection::AskLoginAgain() {
    static bool asking = false;
    const LoginAgain ask = login_again();
    if (!OfferLoginAgain || !ask || asking) return false;
    struct Asking {
        bool& flag;
        ~Asking() { flag = false; }
    } guard{asking};
    asking = true;
    return ask();
}

TNetConnection::TNetConnection() = default;
TNetConnection::~TNetConnection() = default;

void TNetConnection::Fail(const std::string& message) {
    Close();
    if (ThrowException) throw vcl::Exception(message);
    vcl::Dialogs().ShowError(message);
}

std::unique_ptr<httplib::ClientImpl> TNetConnection::MakeClient() const {
    ignore_broken_pipes();
    auto client = MakeServerClient(Host, Port, Session().WebSecurity);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    client->set_connection_timeout(ConnectTimeout, 0);
    client->set_read_timeout(CallTimeout, 0);
    client->set_write_timeout(CallTimeout, 0);
    return client;
}

std::unique_ptr<PlainHttpConnection> TNetConnection::MakePlain() const {
    return std::make_unique<PlainHttpConnection>(Host, Port, ConnectTimeout, CallTimeout);
}

void TNetConnection::Reconnect() {
    client_.reset();
    plain_.reset();
    if (Session().WebSecurity.Plain) plain_ = MakePlain();
    else client_ = MakeClient();
}

void TNetConnection::Open() {
    if (connected_) return;
    if (BeforeConnect) BeforeConnect(*this);
    const std::string where = Where();
    const auto& security = Session().WebSecurity;
    if (security.Plain) WarnPlain(where);
    Reconnect();
    const auto res = WaitForResult([&] { return send_on(client_.get(), plain_.get(), Path(), "OPTIONS", {}, {}); });
    if (!res) {
        const auto tls = client_ ? DescribeTlsFailure(*client_, static_cast<int>(res.error()), where, security) : "";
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
    connected_ = true;
}

void TNetConnection::Close() {
    client_.reset();
    plain_.reset();
    connected_ = false;
}

nlohmann::json TNetConnection::Params(const std::vector<TNetArg>& args) {
    auto params = nlohmann::json::array();
    for (const auto& arg : args)
        std::visit([&](const auto& v) { params.push_back(v); }, arg);
    return params;
}

std::string TNetConnection::ParamsText(const std::vector<TNetArg>& args) {
    std::string text = "[";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) text += ',';
        if (const auto* s = std::get_if<std::string>(&args[i]))
            wire::append_json_string(text, *s);
        else if (const auto* number = std::get_if<double>(&args[i]))
            wire::append_json_number(text, *number);
        else
            text += std::get<nlohmann::json>(args[i]).dump();
    }
    text += ']';
    return text;
}

void TNetConnection::EnsureOpen() {
    if (connected_) return;
    Open();
    if (!connected_) vcl::Abort();
}

nlohmann::json TNetConnection::AppServer(const std::string& method,
                                         const std::vector<TNetArg>& args) {
    return Call(method, Params(args));
}

// The arguments go out as text written straight from them: a tree made only to be written out
// cost a small call more than the rest of the workstation's part.
std::string TNetConnection::AppServerText(const std::string& method,
                                          const std::vector<TNetArg>& args) {
    EnsureOpen();
    if (const auto& observer = call_observer()) observer(method, Params(args));
    return Exchange(method, ParamsText(args));
}

nlohmann::json TNetConnection::Call(const std::string& method, const nlohmann::json& params) {
    auto reply = nlohmann::json::parse(CallText(method, params), nullptr, false);
    if (is_rpc_reply(reply)) return reply;
    return failure_reply(nullptr, "Resposta inválida do servidor de aplicação.");
}

std::string TNetConnection::CallText(const std::string& method, const nlohmann::json& params) {
    EnsureOpen();
    if (const auto& observer = call_observer()) observer(method, params);
    return Exchange(method, params.dump());
}

std::string TNetConnection::Exchange(const std::string& method, const std::string& params_text) {
    const long long id = next_id_++;
    const bool read = method.rfind("Get", 0) == 0;
    httplib::Headers headers;
    if (!read) headers.emplace("Idempotency-Key", new_change_key());
    // Written out straight, without a tree holding a copy of the parameters.
    std::string body_text = "{\"jsonrpc\":\"2.0\",\"id\":" + std::to_string(id) + ",\"method\":";
    wire::append_json_string(body_text, method);
    body_text += ",\"params\":";
    body_text += params_text;
    body_text += '}';
    const std::string path = Path();
    const auto send = [&](std::chrono::milliseconds pause = {}) {
        headers.erase("Authorization");
        if (const std::string* credentials = CredentialsHeader()) headers.emplace("Authorization", *credentials);
        return WaitForResult([&] {
            std::this_thread::sleep_for(pause);
            return send_on(client_.get(), plain_.get(), path, "POST", headers, body_text);
        });
    };
    auto res = send();
    // A read that got no reply goes once more, on a new connection (a balancer puts it on another
    // server). A change set that got none may or may not have been applied; its Idempotency-Key
    // makes sending it again safe and the answer says which, so it goes again a few times, with a
    // growing pause, until the balancer has stopped sending calls to a server that went away.
    const int resends = read ? 1 : 4;
    for (int resend = 0; resend < resends && broke_off(res); ++resend) {
        std::cerr << "flx-suite: the call " << method
                  << " got no reply from the application server; sent once more" << std::endl;
        ++resent_calls_;
        Reconnect();
        res = send(resend == 0 ? std::chrono::milliseconds(0) : std::chrono::milliseconds(250 << resend));
    }
    std::string reply = ReplyText(id, res);
    // Refused mid-session: once the user has logged in again, the same call (with the same
    // Idempotency-Key: the refused one changed nothing) goes once more.
    if (res && res->status == 401 && RefusedCredentials(nlohmann::json::parse(reply, nullptr, false)) &&
        AskLoginAgain()) {
        res = send();
        reply = ReplyText(id, res);
    }
    return reply;
}

// The session's credentials, as they stand now: a new login takes effect at the next exchange
// of every connection. Their header is made again only when they changed.
const std::string* TNetConnection::CredentialsHeader() {
    const auto& session = Session();
    if (session.OperatorCode.empty()) return nullptr;
    if (!credentials_header_ || session.OperatorCode != header_code_ || session.OperatorPassword != header_password_) {
        header_code_ = session.OperatorCode;
        header_password_ = session.OperatorPassword;
        credentials_header_ = httplib::make_basic_authentication_header(header_code_, header_password_).second;
    }
    return &*credentials_header_;
}

std::string TNetConnection::ReplyText(const nlohmann::json& id, httplib::Result& res) {
    if (!res) {
        const auto tls = client_ ? DescribeTlsFailure(*client_, static_cast<int>(res.error()), Where(),
                                                      Session().WebSecurity)
                                 : "";
        Close();
        return failure_reply(id, tls.empty() ? unreachable : tls).dump();
    }
    if (res->status == 200) return std::move(res->body);
    const auto body = nlohmann::json::parse(res->body, nullptr, false);
    if (is_rpc_reply(body)) return body.dump();
    // Something in front of the server refused the credentials without the server's reply.
    if (res->status == 401)
        return failure_reply(id, wire::refused_credentials_text, wire::refused_credentials_code).dump();
    return failure_reply(id, "O servidor de aplicação não atendeu a chamada (HTTP " +
                                 std::to_string(res->status) + ").")
        .dump();
}

}  // namespace services
