// The plain HTTP/1.1 connection: one write a request, each reply read by its own framing.
#include "services/net/PlainHttp.h"
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <string_view>
#include "wire/Packet.h"

namespace services {
namespace {

constexpr std::size_t max_head_bytes = 64 * 1024;
// A body is read into room made for it at once up to this size; a larger one grows as it
// comes, so that a length a broken peer tells cannot take the memory before any byte came.
constexpr std::size_t max_room_bytes = 256 * 1024 * 1024;
constexpr std::size_t npos = std::string::npos;

// Waits up to `seconds` for `events` on `fd`; false on a time-out or a failed wait. An error or a
// hang-up counts as come: the read or write that follows tells which.
bool wait_for(int fd, short events, int seconds) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int n = ::poll(&p, 1, seconds * 1000);
        if (n > 0) return true;
        if (n == 0 || errno != EINTR) return false;
    }
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Whether a header's list of tokens holds `token`, ignoring letter case.
bool has_token(std::string value, std::string_view token) {
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
    return value.find(token) != npos;
}

}  // namespace

PlainHttpConnection::PlainHttpConnection(std::string host, int port, int connect_timeout, int io_timeout)
    : host_(std::move(host)), port_(port), connect_timeout_(connect_timeout), io_timeout_(io_timeout) {}

PlainHttpConnection::~PlainHttpConnection() { Close(); }

void PlainHttpConnection::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    in_.clear();
}

bool PlainHttpConnection::Connect() {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host_.c_str(), std::to_string(port_).c_str(), &hints, &found) != 0) return false;
    for (const addrinfo* a = found; a && fd_ < 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        // Without it a reply's last piece waits on this side's delayed acknowledgement.
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (rc != 0 && errno == EINPROGRESS && wait_for(fd, POLLOUT, connect_timeout_)) {
            int error = 0;
            socklen_t size = sizeof error;
            rc = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0 ? 0 : -1;
        }
        if (rc == 0) fd_ = fd;
        else ::close(fd);
    }
    ::freeaddrinfo(found);
    return fd_ >= 0;
}

bool PlainHttpConnection::StillOpen() const {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) == 0;
}

bool PlainHttpConnection::WriteAll(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_for(fd_, POLLOUT, io_timeout_)) continue;
        return false;
    }
    return true;
}

bool PlainHttpConnection::ReadMore() {
    char chunk[64 * 1024];
    for (;;) {
        if (!wait_for(fd_, POLLIN, io_timeout_)) return false;
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n > 0) {
            in_.append(chunk, static_cast<std::size_t>(n));
            return true;
        }
        if (n == 0) return false;
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    }
}

bool PlainHttpConnection::HaveBytes(std::size_t from, std::size_t count) {
    while (in_.size() - from < count)
        if (!ReadMore()) return false;
    return true;
}

std::size_t PlainHttpConnection::LineEnd(std::size_t from) {
    for (std::size_t searched = from;;) {
        if (const auto end = in_.find("\r\n", searched); end != npos) return end;
        if (in_.size() - from > max_head_bytes) return npos;
        searched = in_.size() > from ? in_.size() - 1 : from;
        if (!ReadMore()) return npos;
    }
}

httplib::Result PlainHttpConnection::Send(const std::string& method, const std::string& path,
                                          const httplib::Headers& headers, const std::string& body,
                                          const std::string& content_type) {
    // Nothing may wait on a connection between two exchanges: what does is its end.
    if (fd_ >= 0 && (!in_.empty() || !StillOpen())) Close();
    if (fd_ < 0 && !Connect()) return {nullptr, httplib::Error::Connection};
    std::string request;
    request.reserve(256 + body.size());
    request.append(method).append(" ").append(path).append(" HTTP/1.1\r\nHost: ");
    const bool bracketed = host_.find(':') != npos;  // an IPv6 address
    request.append(bracketed ? "[" : "").append(host_).append(bracketed ? "]" : "");
    request.append(":").append(std::to_string(port_)).append("\r\n");
    // Replies as they are: this reader undoes no compression a balancer might apply.
    request.append("Accept-Encoding: identity\r\n");
    for (const auto& [name, value] : headers) request.append(name).append(": ").append(value).append("\r\n");
    if (!content_type.empty()) {
        request.append("Content-Type: ").append(content_type).append("\r\n");
        request.append("Content-Length: ").append(std::to_string(body.size())).append("\r\n");
    }
    request.append("\r\n").append(body);
    if (!WriteAll(request)) {
        Close();
        return {nullptr, httplib::Error::Write};
    }
    auto reply = std::make_unique<httplib::Response>();
    bool keep_open = true;
    if (!ReadReply(*reply, keep_open)) {
        Close();
        return {nullptr, httplib::Error::Read};
    }
    if (!keep_open) Close();
    return {std::move(reply), httplib::Error::Success};
}

bool PlainHttpConnection::ReadReply(httplib::Response& reply, bool& keep_open) {
    for (;;) {
        std::size_t end = LineEnd(0);
        if (end == npos) return false;
        // "HTTP/1.1 200 OK"
        const std::string_view status_line(in_.data(), end);
        if (status_line.size() < 12 || status_line.compare(0, 7, "HTTP/1.") != 0 || status_line[8] != ' ') return false;
        int status = 0;
        const auto code = std::from_chars(status_line.data() + 9, status_line.data() + 12, status);
        if (code.ec != std::errc() || code.ptr != status_line.data() + 12) return false;
        const bool version_10 = status_line[7] == '0';
        reply.version = std::string(status_line.substr(0, 8));
        reply.status = status;
        reply.reason = std::string(trimmed(status_line.substr(12)));
        reply.headers.clear();
        std::size_t at = end + 2;
        for (;;) {
            end = LineEnd(at);
            if (end == npos || end > max_head_bytes) return false;
            if (end == at) break;
            const std::string_view field(in_.data() + at, end - at);
            const auto colon = field.find(':');
            if (colon == npos || colon == 0) return false;
            reply.headers.emplace(std::string(field.substr(0, colon)), std::string(trimmed(field.substr(colon + 1))));
            at = end + 2;
        }
        at += 2;
        if (status < 200) {  // an interim reply: the real one follows
            in_.erase(0, at);
            continue;
        }
        const std::string connection = reply.get_header_value("Connection");
        keep_open = version_10 ? has_token(connection, "keep-alive") : !has_token(connection, "close");
        if (has_token(reply.get_header_value("Transfer-Encoding"), "chunked")) {
            if (!ReadChunkedBody(at, reply.body, end)) return false;
            in_.erase(0, end);
            return true;
        }
        if (reply.has_header("Content-Length")) {
            const std::string length = reply.get_header_value("Content-Length");
            std::size_t size = 0;
            const auto read = std::from_chars(length.data(), length.data() + length.size(), size);
            if (read.ec != std::errc() || read.ptr != length.data() + length.size()) return false;
            if (size > in_.max_size() - at) return false;
            // A large packet read without growing copies, and with the room its reader looks at
            // past its end, so that it is parsed where it lies.
            in_.reserve(at + std::min(size, max_room_bytes) + wire::packet_text_slack);
            if (!HaveBytes(at, size)) return false;
            in_.erase(0, at);
            if (in_.size() == size) {
                reply.body = std::move(in_);
                in_.clear();
            } else {
                reply.body.assign(in_, 0, size);
                in_.erase(0, size);
            }
            return true;
        }
        in_.erase(0, at);
        if (status == 204 || status == 304) return true;
        // No length: the body runs to the end of the connection.
        keep_open = false;
        while (ReadMore()) {}
        reply.body = std::move(in_);
        in_.clear();
        return true;
    }
}

bool PlainHttpConnection::ReadChunkedBody(std::size_t from, std::string& body, std::size_t& end) {
    std::size_t at = from;
    for (;;) {
        const std::size_t line_end = LineEnd(at);
        if (line_end == npos) return false;
        std::size_t size = 0;
        const auto read = std::from_chars(in_.data() + at, in_.data() + line_end, size, 16);
        if (read.ec != std::errc()) return false;  // a chunk's extensions after its size are let be
        at = line_end + 2;
        if (size == 0) break;
        if (size > in_.max_size() - at - 2) return false;
        if (!HaveBytes(at, size + 2) || in_.compare(at + size, 2, "\r\n") != 0) return false;
        body.append(in_, at, size);
        at += size + 2;
    }
    for (;;) {  // trailer fields, up to an empty line
        const std::size_t line_end = LineEnd(at);
        if (line_end == npos) return false;
        const bool last = line_end == at;
        at = line_end + 2;
        if (last) break;
    }
    end = at;
    return true;
}

}  // namespace services
