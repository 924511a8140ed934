// TLS set-up of the server and the choice of stream per connection.
#include "appserver/Transport.h"
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <cerrno>
#include <stdexcept>
#include <sys/socket.h>

namespace appserver {
namespace {

namespace ssl = boost::asio::ssl;

// Gives the oldest error in this thread's OpenSSL queue and empties the rest, so a later failure
// cannot report it.
std::string openssl_reason() {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return "unreadable";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

}  // namespace

std::unique_ptr<ssl::context> make_tls_context(const std::string& certificate_file,
                                               const std::string& key_file) {
    auto tls = std::make_unique<ssl::context>(ssl::context::tls_server);
    SSL_CTX* native = tls->native_handle();
    SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
    tls->set_options(ssl::context::default_workarounds | ssl::context::single_dh_use);
    // An error left by earlier work on this thread would otherwise be the one openssl_reason finds
    // first.
    ERR_clear_error();
    if (SSL_CTX_use_certificate_chain_file(native, certificate_file.c_str()) != 1)
        throw std::runtime_error("cannot use the certificate " + certificate_file + ": " + openssl_reason());
    // Loaded after the certificate, so that OpenSSL checks the key against it and a mismatched
    // pair fails here.
    if (SSL_CTX_use_PrivateKey_file(native, key_file.c_str(), SSL_FILETYPE_PEM) != 1)
        throw std::runtime_error("cannot use the private key " + key_file + ": " + openssl_reason());
    return tls;
}

bool starts_like_tls(boost::asio::const_buffer first_bytes) {
    // 22 is the record type of a handshake.
    return first_bytes.size() > 0 && *static_cast<const unsigned char*>(first_bytes.data()) == 22;
}

Transport::Transport(boost::asio::ip::tcp::socket socket, ssl::context* tls)
    : stream_(tls ? decltype(stream_)(std::in_place_type<Tls>, std::move(socket), *tls)
                  : decltype(stream_)(std::in_place_type<boost::beast::tcp_stream>, std::move(socket))) {}

std::size_t Transport::write_now(boost::asio::const_buffer bytes, boost::system::error_code& ec) {
    ec = {};
    if (secure()) return 0;
    // MSG_DONTWAIT keeps a full socket from blocking the calling thread; MSG_NOSIGNAL makes a
    // closed peer an EPIPE error instead of a SIGPIPE that would end the process. The count may be
    // short: if 600 of 1000 bytes go, the caller still has 400 to send.
    const ssize_t sent = ::send(socket().native_handle(), bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent >= 0) return static_cast<std::size_t>(sent);
    // A full socket or an interrupted call gives 0 with `ec` clear, meaning nothing went and the
    // bytes can be sent later.
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        ec.assign(errno, boost::asio::error::get_system_category());
    return 0;
}

boost::beast::tcp_stream& Transport::tcp() {
    if (auto* tls = std::get_if<Tls>(&stream_)) return tls->next_layer();
    return std::get<boost::beast::tcp_stream>(stream_);
}

}  // namespace appserver
