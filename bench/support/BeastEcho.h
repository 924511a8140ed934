// A bare HTTP/1.1 echo on Boost.Beast over Asio, the server's own transport: each POST on a
// kept-alive connection is answered with its own body, and nothing else is done. What a round
// trip costs on that library alone, the floor a call through the server is measured against.
// Given work, the echo does it for each request before it answers (the same query the server
// runs, say, run where the server runs it: between the client's turns, not in a warm loop).
#pragma once
#include <functional>
#include <memory>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace bench {

class BeastEcho {
public:
    // Listens on a free port of 127.0.0.1; serves while `io` runs.
    explicit BeastEcho(boost::asio::io_context& io, std::function<void()> each_request = {})
        : acceptor_(io, {boost::asio::ip::make_address("127.0.0.1"), 0}), each_request_(std::move(each_request)) {
        accept();
    }
    int port() const { return acceptor_.local_endpoint().port(); }

private:
    using tcp = boost::asio::ip::tcp;
    struct Session : std::enable_shared_from_this<Session> {
        Session(tcp::socket s, const std::function<void()>& each_request)
            : stream(std::move(s)), each_request(each_request) {}
        boost::beast::tcp_stream stream;
        const std::function<void()>& each_request;
        boost::beast::flat_buffer buffer;
        boost::beast::http::request<boost::beast::http::string_body> req;
        boost::beast::http::response<boost::beast::http::string_body> res;
        void read() {
            namespace http = boost::beast::http;
            req = {};
            http::async_read(stream, buffer, req, [self = shared_from_this()](boost::beast::error_code ec, std::size_t) {
                if (ec) return;
                if (self->each_request) self->each_request();
                self->res = {http::status::ok, 11};
                self->res.set(http::field::content_type, "application/json");
                self->res.body() = self->req.body();
                self->res.keep_alive(true);
                self->res.prepare_payload();
                http::async_write(self->stream, self->res, [self](boost::beast::error_code ec, std::size_t) {
                    if (!ec) self->read();
                });
            });
        }
    };
    void accept() {
        acceptor_.async_accept([this](boost::beast::error_code ec, tcp::socket s) {
            if (ec) return;
            s.set_option(tcp::no_delay(true));
            std::make_shared<Session>(std::move(s), each_request_)->read();
            accept();
        });
    }
    tcp::acceptor acceptor_;
    std::function<void()> each_request_;
};

}  // namespace bench
