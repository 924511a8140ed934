// How the workstation reaches the application server: TLS, verifying the server's certificate
// (its chain against the authority of the settings, and the host name or address against the
// certificate), or plain HTTP when the settings ask for it.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace httplib { class ClientImpl; }

namespace services {

struct ServerSecurity {
    // The authority that issued the server's certificate (a PEM file); empty: the system's ones.
    std::string CAFile;
    // Plain HTTP: only when asked for; the operator's password then crosses the network in clear.
    bool Plain = false;
};

// "--server-ca FILE" and "--server-plain", as every program that reaches the server takes them:
// true when `arg` was one of them (`value` gives the argument after it).
bool TakeSecurityOption(const std::string& arg, const std::function<std::string()>& value,
                        ServerSecurity& security);
// Their lines for a usage text.
extern const char* const kSecurityUsage;

// A client of HOST:PORT as the security asks, verifying the server's certificate on TLS.
std::unique_ptr<httplib::ClientImpl> MakeServerClient(const std::string& host, int port,
                                                      const ServerSecurity& security);

// The user's words for a connection that failed on its TLS part (a certificate not trusted, a
// server without TLS, an authority file unreadable); empty when the failure was no TLS one.
std::string DescribeTlsFailure(const httplib::ClientImpl& client, int error, const std::string& where,
                               const ServerSecurity& security);

// Says in the log, once per process and address, that the connection to `where` is plain.
void WarnPlain(const std::string& where);

}  // namespace services
