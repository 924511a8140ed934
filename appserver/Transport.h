// The bytes of one client connection: plain TCP, or TLS over it when the server was given a
// certificate. The session reads and writes through it the same way either way; only the start
// differs (a TLS connection first completes its handshake).
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

namespace appserver {

// The server's side of TLS from a certificate chain and its private key, both PEM files. Throws,
// naming the file, when one cannot be read or the key is not the certificate's ("key values
// mismatch").
std::unique_ptr<boost::asio::ssl::context> make_tls_context(const std::string& certificate_file,
                                                            const std::string& key_file);

// A TLS connection opens with a handshake record; anything else on a TLS port is a client that
// speaks plain HTTP to it.
bool starts_like_tls(boost::asio::const_buffer first_bytes);

class Transport {
public:
    using Tls = boost::beast::ssl_stream<boost::beast::tcp_stream>;
    using executor_type = boost::beast::tcp_stream::executor_type;

    // Plain when `tls` is null.
    Transport(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context* tls);

    bool secure() const { return std::holds_alternative<Tls>(stream_); }
    executor_type get_executor() { return tcp().get_executor(); }
    // The TCP stream under TLS (or the plain one).
    boost::beast::tcp_stream& tcp();
    boost::asio::ip::tcp::socket& socket() { return tcp().socket(); }

    // TLS only: the handshake, going on from the bytes of it already read; the handler gets how
    // many of them it used.
    template <class Buffers, class Handler>
    void async_handshake(const Buffers& already_read, Handler&& handler) {
        std::get<Tls>(stream_).async_handshake(boost::asio::ssl::stream_base::server, already_read,
                                               std::forward<Handler>(handler));
    }

    // A plain connection reads and writes its socket straight: Beast's stream around it would only
    // add a turn of the event loop to each completion, for time limits this server keeps itself.
    template <class Buffers, class Handler>
    void async_read_some(const Buffers& buffers, Handler&& handler) {
        if (auto* plain = std::get_if<boost::beast::tcp_stream>(&stream_))
            return plain->socket().async_read_some(buffers, std::forward<Handler>(handler));
        std::get<Tls>(stream_).async_read_some(buffers, std::forward<Handler>(handler));
    }
    template <class Buffers, class Handler>
    void async_write_some(const Buffers& buffers, Handler&& handler) {
        if (auto* plain = std::get_if<boost::beast::tcp_stream>(&stream_))
            return plain->socket().async_write_some(buffers, std::forward<Handler>(handler));
        std::get<Tls>(stream_).async_write_some(buffers, std::forward<Handler>(handler));
    }

    // A plain connection's bytes written at once as far as the socket takes them without
    // waiting; gives how many went (none on TLS, whose records only its stream may write). A
    // failure other than a full socket is left in `ec`.
    std::size_t write_now(boost::asio::const_buffer bytes, boost::system::error_code& ec);

private:
    std::variant<boost::beast::tcp_stream, Tls> stream_;
};

}  // namespace appserver
