// Loopback sockets and the little reading of HTTP replies the hostile-client tests need.
#include "tests/appserver/RawHttp.h"
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sodium.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace flx_test {

// Builds HTTP requests as text, carries them over a loopback socket and picks the replies apart. A
// test puts basic_auth_line into the extra_head of rpc_post, sends the result on a RawConnection
// and gives what it reads to statuses or first_body. All reading runs through read_replies; what
// closed_within reads is kept in pending_ for the next read, and closed_ ends receiving for good.
std::string basic_auth_line(const std::string& user, const std::string& password) {
    const std::string plain = user + ":" + password;
    // The length from libsodium counts the terminating NUL: 3 bytes of input need 4 characters, so
    // it returns 5.
    std::string out(sodium_base64_encoded_len(plain.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(plain.data()),
                      plain.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // the terminating NUL
    return "Authorization: Basic " + out + "\r\n";
}

std::string rpc_post(const std::string& body, const std::string& extra_head,
                     const std::string& content_type) {
    // extra_head lands before the blank line that ends the head, so a second Content-Length given
    // there is sent beside the computed one.
    return "POST /rpc/FLX00900.rdmPrevEntrada HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " +
           content_type + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
           extra_head + "\r\n" + body;
}

RawConnection::RawConnection(int port, const std::string& from) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    // The port is still chosen at the connect, as without a bind.
    const int no_port = 1;
    if (fd_ >= 0) ::setsockopt(fd_, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &no_port, sizeof no_port);
    if (fd_ >= 0 && (::inet_pton(AF_INET, from.c_str(), &source.sin_addr) != 1 ||
                     ::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0)) {
        ::close(fd_);
        // The descriptor is closed before each throw because the destructor does not run for an
        // object whose constructor threw.
        throw std::runtime_error("cannot connect from " + from);
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed socket() skips the steps above and is reported here.
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (fd_ >= 0) ::close(fd_);
        throw std::runtime_error("cannot connect to the server");
    }
    // Small pieces leave at once instead of waiting for earlier ones to be acknowledged, which
    // matters to tests that send a request bit by bit.
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

RawConnection::~RawConnection() { ::close(fd_); }

bool RawConnection::send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // The kernel may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write
        // to a closed connection into an error return; SIGPIPE would end the test process.
        const auto n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::string RawConnection::read_all(std::chrono::milliseconds wait) {
    // A count that is not reached in practice, so only the close or the deadline ends the read.
    return read_replies(1 << 30, wait);
}

namespace {

// How many whole replies the text holds (bodies sized by Content-Length).
int whole_replies(const std::string& text) {
    int count = 0;
    std::size_t at = 0;
    for (;;) {
        const auto head_end = text.find("\r\n\r\n", at);
        if (head_end == std::string::npos) return count;
        std::size_t length = 0;
        const auto cl = text.find("Content-Length: ", at);
        // A Content-Length beyond this head belongs to a later reply and is ignored; without one
        // the body counts as empty. 16 is the length of the header's name, colon and blank.
        if (cl != std::string::npos && cl < head_end) length = std::stoul(text.substr(cl + 16));
        // With the head ending at 100 and a length of 20, the reply is whole from 124 bytes on.
        if (text.size() < head_end + 4 + length) return count;
        at = head_end + 4 + length;
        ++count;
    }
}

}  // namespace

std::string RawConnection::read_replies(int count, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::string out = std::move(pending_);
    // A moved-from string has no promised content, so it is emptied explicitly.
    pending_.clear();
    char chunk[65536];
    // Kept text is counted first, so enough of it returns without touching the socket. Bytes that
    // arrive beyond the last wanted reply are returned as well.
    while (!closed_ && whole_replies(out) < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() < 0) break;  // at 0, what has come already is still read
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        const auto n = ::recv(fd_, chunk, sizeof chunk, 0);
        // Zero is an orderly close; an error such as a reset is taken as closed too.
        if (n <= 0) closed_ = true;
        else out.append(chunk, static_cast<std::size_t>(n));
    }
    return out;
}

bool RawConnection::closed_within(std::chrono::milliseconds wait) {
    // read_all hands out the text kept so far together with the new, so storing its result loses
    // nothing and doubles nothing.
    pending_ += read_all(wait);
    return closed_;
}

std::vector<int> statuses(const std::string& replies) {
    std::vector<int> out;
    for (auto at = replies.find("HTTP/1.1 "); at != std::string::npos;
         at = replies.find("HTTP/1.1 ", at + 1))
        out.push_back(std::stoi(replies.substr(at + 9, 3)));
    return out;
}

std::string first_body(const std::string& replies) {
    const auto head_end = replies.find("\r\n\r\n");
    if (head_end == std::string::npos) return {};
    const auto next = replies.find("HTTP/1.1 ", head_end);
    // The body runs to the next status line or the end of the text, whatever its Content-Length
    // says.
    return replies.substr(head_end + 4, next == std::string::npos ? std::string::npos : next - head_end - 4);
}

}  // namespace flx_test
