// The TLS side of the server connection over cpp-httplib and OpenSSL.
#include "services/net/ServerSecurity.h"
#include <httplib.h>
#include <openssl/x509.h>
#include <cerrno>
#include <iostream>
#include <mutex>
#include <set>

namespace services {
namespace {

// Gives only the middle of a sentence, in lower case and without a full stop; DescribeTlsFailure
// puts the address before it and the stop after.
std::string untrusted_reason(long verify_result, const std::string& host) {
    switch (verify_result) {
    case X509_V_OK:  // the chain was good: the name is what failed
        return "o certificado não é do endereço " + host;
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return "o certificado expirou";
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return "o certificado ainda não é válido";
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        return "o certificado é autoassinado, não emitido pela autoridade configurada";
    // In all three OpenSSL could not link the certificate to an issuer among the authorities it
    // was given.
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        return "o certificado não foi emitido pela autoridade configurada";
    default:
        return std::string("a verificação falhou (") + X509_verify_cert_error_string(verify_result) + ")";
    }
}

}  // namespace

const char* const kSecurityUsage =
    "  --server-ca FILE    the authority (PEM) that issued the server's certificate (default: the\n"
    "                      system's authorities); the connection is TLS unless --server-plain\n"
    "  --server-plain      plain HTTP to the server: the password crosses the network in clear\n";

// The value is asked for only by --server-ca, so the caller's argument position moves only then.
// On false, neither the settings nor the arguments were touched and the caller can try its own
// options.
bool TakeSecurityOption(const std::string& arg, const std::function<std::string()>& value,
                        ServerSecurity& security) {
    if (arg == "--server-ca") security.CAFile = value();
    else if (arg == "--server-plain") security.Plain = true;
    else return false;
    return true;
}

std::unique_ptr<httplib::ClientImpl> MakeServerClient(const std::string& host, int port,
                                                      const ServerSecurity& security) {
    // Plain is looked at first: with both options given, the authority file is ignored.
    if (security.Plain) return std::make_unique<httplib::ClientImpl>(host, port);
    auto client = std::make_unique<httplib::SSLClient>(host, port);
    // With no file set, the library loads the system's authorities itself.
    if (!security.CAFile.empty()) client->set_ca_cert_path(security.CAFile);
    client->enable_server_certificate_verification(true);
    return client;
}

// The client must be the very one whose request failed, still alive, because the verification
// result is kept in it and not in the error code.
std::string DescribeTlsFailure(const httplib::ClientImpl& client, int error, const std::string& where,
                               const ServerSecurity& security) {
    switch (static_cast<httplib::Error>(error)) {
    case httplib::Error::SSLServerVerification: {
        const auto host = where.substr(0, where.rfind(':'));
        // The downcast holds because only a TLS client reports SSLServerVerification; under any
        // other error the object may be a plain ClientImpl.
        const long result = static_cast<const httplib::SSLClient&>(client).get_openssl_verify_result();
        return "O certificado do servidor de aplicação em " + where + " foi recusado: " +
               untrusted_reason(result, host) + ".";
    }
    case httplib::Error::SSLLoadingCerts:
        return "Não foi possível ler o certificado da autoridade " +
               (security.CAFile.empty() ? std::string("do sistema") : security.CAFile) + ".";
    case httplib::Error::SSLConnection:
        return "Não foi possível estabelecer uma conexão segura (TLS) com o servidor de aplicação em " +
               where + "; ele pode estar servindo sem TLS.";
    // A refused connection or a timeout ends here; the empty text tells the caller to use its own
    // words.
    default:
        return {};
    }
}

void WarnPlain(const std::string& where) {
    static std::mutex mutex;
    static std::set<std::string> warned;
    std::lock_guard lock(mutex);
    if (!warned.insert(where).second) return;
    std::cerr << program_invocation_short_name << ": warning: the connection to the application server at " << where
              << " is plain HTTP: the operator's password crosses the network in clear" << std::endl;
}

}  // namespace services
