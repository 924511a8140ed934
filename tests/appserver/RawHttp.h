// HTTP written on a socket by hand, for requests no well-behaved client library would send:
// conflicting lengths, pipelined calls, slow or silent clients, oversized heads.
#pragma once
#include <chrono>
#include <string>
#include <vector>

namespace flx_test {

// "Authorization: Basic ..." for the operator and password, with its line end.
std::string basic_auth_line(const std::string& user, const std::string& password);

// A POST of `body` to the server object, written as given (extra_head: header lines, each
// ending in \r\n).
std::string rpc_post(const std::string& body, const std::string& extra_head,
                     const std::string& content_type = "application/json");

class RawConnection {
public:
    // From `from`, a loopback address of 127.0.0.0/8.
    explicit RawConnection(int port, const std::string& from = "127.0.0.1");
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // False when the server has closed the connection meanwhile.
    bool send(const std::string& bytes);
    // Everything the server writes until it closes the connection or `wait` passes.
    std::string read_all(std::chrono::milliseconds wait = std::chrono::seconds(10));
    // Reads until `count` replies have come (their heads and bodies by Content-Length), the
    // server closes, or `wait` passes.
    std::string read_replies(int count, std::chrono::milliseconds wait = std::chrono::seconds(10));
    // True once the server closed the connection, waiting `wait` at most.
    bool closed_within(std::chrono::milliseconds wait);

private:
    int fd_ = -1;
    bool closed_ = false;
    std::string pending_;
};

// The status of every reply in the text, in order.
std::vector<int> statuses(const std::string& replies);
// The body of the first reply.
std::string first_body(const std::string& replies);

}  // namespace flx_test
