// A plain HTTP/1.1 connection to the application server, kept open from request to request,
// that writes each request, head and body, in one piece. cpp-httplib's client writes the head
// and the body apart, waiting on the socket before each: every piece is a segment of its own
// that both ends' kernels handle, which cost a small call about as much as all the rest of the
// exchange. TLS connections stay with cpp-httplib, whose records hold both together anyway.
// Replies are read as any HTTP/1.1 server or balancer in front of one may send them: sized by
// Content-Length, chunked, or ended by closing the connection.
#pragma once
#include <httplib.h>
#include <string>

namespace services {

class PlainHttpConnection {
public:
    // Connects at the first request; waits `connect_timeout` seconds for a connection and
    // `io_timeout` for each wait of a request on the socket.
    PlainHttpConnection(std::string host, int port, int connect_timeout, int io_timeout);
    ~PlainHttpConnection();
    PlainHttpConnection(const PlainHttpConnection&) = delete;
    PlainHttpConnection& operator=(const PlainHttpConnection&) = delete;

    // Sends a request (`body` with `content_type`, or none when `content_type` is empty) and
    // reads its reply; a failure is told as cpp-httplib tells it (Connection, Write or Read), the
    // connection then closed. A connection the server closed while idle is opened again first.
    httplib::Result Send(const std::string& method, const std::string& path, const httplib::Headers& headers,
                         const std::string& body, const std::string& content_type);

private:
    bool Connect();
    void Close();
    // False when the server has closed the idle connection (or sent what nobody asked for).
    bool StillOpen() const;
    bool WriteAll(const std::string& bytes);
    // Reads what has come, waiting for it; false at the end of the stream or on a time-out.
    bool ReadMore();
    // Waits until `count` bytes past `from` are in the buffer.
    bool HaveBytes(std::size_t from, std::size_t count);
    // The position of the next CRLF from `from`, reading on until it comes; npos on failure.
    std::size_t LineEnd(std::size_t from);
    bool ReadReply(httplib::Response& reply, bool& keep_open);
    bool ReadChunkedBody(std::size_t from, std::string& body, std::size_t& end);

    std::string host_;
    int port_;
    int connect_timeout_, io_timeout_;
    int fd_ = -1;
    std::string in_;  // bytes read and not yet taken
};

}  // namespace services
