// The connection to an object of the application server: host, port and object name, connected
// or not, calls by method name with positional arguments. One HTTP connection is kept open
// (keep-alive, TCP_NODELAY) and the session's operator credentials, as they stand at the call,
// go with every call. The connection is TLS, the server's certificate verified, as the session's
// WebSecurity says; plain HTTP only when that asks for it.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>
#include <nlohmann/json.hpp>

namespace httplib { class ClientImpl; class Result; }

namespace services { class PlainHttpConnection; }

namespace services {

// One argument of a call: a text (codes, a date as text), a number (values and dates as OLE
// date numbers) or a JSON value (a table's change set).
using TNetArg = std::variant<std::string, double, nlohmann::json>;

class TNetConnection {
public:
    TNetConnection();
    ~TNetConnection();
    TNetConnection(const TNetConnection&) = delete;
    TNetConnection& operator=(const TNetConnection&) = delete;

    std::string Host = "127.0.0.1";
    int Port = 0;
    std::string ServerName = "FLX00900.rdmPrevEntrada";
    // A failed connect raises when true; when false it is shown through the error report and
    // the connection stays disconnected.
    bool ThrowException = true;
    int ConnectTimeout = 5;  // seconds
    int CallTimeout = 60;    // seconds a call may take, each way

    // Runs before every connect, so that changed settings take effect at the next one.
    std::function<void(TNetConnection&)> BeforeConnect;

    bool Connected() const { return connected_; }
    void SetConnected(bool on) { on ? Open() : Close(); }
    // Runs BeforeConnect, then reaches the server and checks that it offers ServerName.
    void Open();
    void Close();

    // Calls a method of the server object. Connects first when disconnected; when that connect
    // fails without raising (ThrowException false) the call ends silently (vcl::Abort), the
    // failure having been shown. Every other failure comes back as a reply holding an error
    // with a text for the user (CheckResultServ raises it): the server's own error, "Operador
    // ou senha inválidos." for refused credentials, or a text saying the server could not be
    // reached, after which the connection counts as disconnected.
    // A call that breaks off without a reply from the server (it died, or the balancer in front
    // found none) is sent once more on a new connection, which a balancer gives to another
    // server. Reads (Get...) may simply run twice; every other call carries an Idempotency-Key,
    // the same both times, so that the server answers a change it already applied with that
    // application's count instead of applying it again.
    nlohmann::json AppServer(const std::string& method, const std::vector<TNetArg>& args = {});
    nlohmann::json Call(const std::string& method, const nlohmann::json& params);
    // The same call, its reply as the text that came (or the failure reply's text), for a
    // reader that takes the packet straight out of it (CheckPacketServ).
    std::string AppServerText(const std::string& method, const std::vector<TNetArg>& args = {});
    std::string CallText(const std::string& method, const nlohmann::json& params);

    // Told of every call that any connection is about to send (method and parameters), so that
    // a scenario can count a screen's calls and see the change sets it sends. Empty: nobody.
    using CallObserver = std::function<void(const std::string& method, const nlohmann::json& params)>;
    static void SetCallObserver(CallObserver observer);

    // The arguments as JSON text, as a call writes them.
    static std::string ParamsText(const std::vector<TNetArg>& args);

    // How many calls of this connection were sent a second time.
    int ResentCalls() const { return resent_calls_; }

    // Whether a reply is the server's refusal of the credentials (a wrong code or password, a
    // changed password, an operator removed), known by its error code.
    static bool RefusedCredentials(const nlohmann::json& reply);

    // Asked when the server refuses the session's credentials in the middle of a session, on the
    // caller's thread and between exchanges: true once the user has logged in again, the session
    // then holding the new credentials, and the call is sent once more with them. False, or no
    // handler (tools, scenarios, headless runs): the call fails with the refusal.
    using LoginAgain = std::function<bool()>;
    static void SetLoginAgain(LoginAgain ask);
    // False on the connection that checks a login itself, which has no session to renew.
    bool OfferLoginAgain = true;

private:
    std::string Path() const { return "/rpc/" + ServerName; }
    static nlohmann::json Params(const std::vector<TNetArg>& args);
    // Connects when disconnected; a connect that failed without raising ends the call silently.
    void EnsureOpen();
    // Sends the call, with the resends and the renewed login the call's description above tells.
    std::string Exchange(const std::string& method, const std::string& params_text);
    std::string Where() const { return Host + ":" + std::to_string(Port); }
    void Fail(const std::string& message);
    std::unique_ptr<httplib::ClientImpl> MakeClient() const;
    std::unique_ptr<PlainHttpConnection> MakePlain() const;
    // A new connection of the kind the session's security asks for, in place of the last.
    void Reconnect();
    bool AskLoginAgain();
    std::string ReplyText(const nlohmann::json& id, httplib::Result& res);
    // The session's credentials as the value of the Authorization header; none without an operator.
    const std::string* CredentialsHeader();

    // A TLS connection goes through cpp-httplib's client, a plain one through its own.
    std::unique_ptr<httplib::ClientImpl> client_;
    std::unique_ptr<PlainHttpConnection> plain_;
    bool connected_ = false;
    long long next_id_ = 1;
    std::string header_code_, header_password_;  // what credentials_header_ was made of
    std::optional<std::string> credentials_header_;
    int resent_calls_ = 0;
};

}  // namespace services
