// The workstation's plain HTTP connection against a scripted peer, as a balancer in front of the
// servers may answer: each way an HTTP/1.1 reply may be framed reads back as its body, a
// connection the peer closed while idle is opened again, and a reply cut short is a failure.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <mutex>
#include <thread>
#include "services/net/PlainHttp.h"

namespace flx_test {
namespace {

using services::PlainHttpConnection;

// Answers each request that comes with the next reply of its script, given whole, closing the
// connection after a reply that says so; once the script is done it closes every connection.
class ScriptedPeer {
public:
    struct Turn {
        std::string reply;
        bool close_after = false;
    };

    explicit ScriptedPeer(std::vector<Turn> turns) : turns_(std::move(turns)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // The port was left at 0, so the system picks a free one at bind, and getsockname reads
        // back which it was.
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener_, 4) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("cannot listen");
        port_ = ntohs(address.sin_port);
        // Started last, in the body: Serve uses the listener and also the mutex, list and counter
        // declared after serving_, which all exist by now.
        serving_ = std::thread([this] { Serve(); });
    }
    // Shutting the listener down makes a waiting accept fail, which ends Serve; the descriptor is
    // closed only after the join, so the thread cannot use a closed one. A thread waiting in recv
    // is not woken by this: it goes on when the client closes.
    ~ScriptedPeer() {
        ::shutdown(listener_, SHUT_RDWR);
        serving_.join();
        ::close(listener_);
    }
    int port() const { return port_; }
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    int connections() {
        std::lock_guard lock(mutex_);
        return connections_;
    }

private:
    void Serve() {
        // The place in the script is kept across connections, so a client that reconnects gets the
        // next reply, not the first again. Connections are served one after another.
        std::size_t next = 0;
        for (;;) {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) return;
            {
                std::lock_guard lock(mutex_);
                ++connections_;
            }
            // The script is tested before reading: once no reply is left, the connection is closed
            // at once instead of waiting for a request that could not be answered.
            for (std::string request; next < turns_.size() && ReadRequest(fd, request); request.clear()) {
                {
                    std::lock_guard lock(mutex_);
                    requests_.push_back(request);
                }
                const Turn& turn = turns_[next++];
                ::send(fd, turn.reply.data(), turn.reply.size(), MSG_NOSIGNAL);
                if (turn.close_after) break;
            }
            ::close(fd);
        }
    }
    // A head and the body its Content-Length tells.
    static bool ReadRequest(int fd, std::string& request) {
        char chunk[4096];
        for (;;) {
            const auto head_end = request.find("\r\n\r\n");
            if (head_end != std::string::npos) {
                const auto length_at = request.find("Content-Length: ");
                // npos is larger than any head_end, so a request without the header, or with those
                // words only in its body, counts as having no body. The name with its colon and
                // space is 16 characters, and stoul stops at the line's end.
                const std::size_t length = length_at < head_end ? std::stoul(request.substr(length_at + 16)) : 0;
                if (request.size() >= head_end + 4 + length) return true;
            }
            const auto n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return false;
            request.append(chunk, static_cast<std::size_t>(n));
        }
    }

    std::vector<Turn> turns_;
    int listener_ = -1;
    int port_ = 0;
    std::thread serving_;
    // Guards requests_ and connections_, which a test may read while the serving thread writes;
    // turns_ needs no lock, as only that thread reads it once started.
    std::mutex mutex_;
    std::vector<std::string> requests_;
    int connections_ = 0;
};

httplib::Result post(PlainHttpConnection& connection, const std::string& body = "{}") {
    return connection.Send("POST", "/rpc/X", {{"Authorization", "Basic YTpi"}}, body, "application/json");
}

TEST(PlainHttp, EveryFramingOfAReplyReadsBackAsItsBody) {
    struct Case {
        const char* what;
        std::string reply;
        int status;
        std::string body;
    };
    // The chunks are 3 and 2 bytes, hel and lo, making hello; the extension after the semicolon
    // and the trailer X-T are no part of the body. The 204 has neither length nor chunks and must
    // end with its head, or the client would wait for bytes that never come.
    const Case cases[] = {
        {"sized by its length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 200, "hello"},
        {"in chunks, with an extension and a trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nhel\r\n2;x=1\r\nlo\r\n0\r\nX-T: 1\r\n\r\n", 200,
         "hello"},
        {"after an interim reply", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", 200,
         "ok"},
        {"no body", "HTTP/1.1 204 No Content\r\nAllow: POST\r\n\r\n", 204, ""},
        {"ended by closing, a balancer's own page", "HTTP/1.0 502 Bad Gateway\r\nContent-Type: text/html\r\n\r\n<p>502</p>",
         502, "<p>502</p>"},
    };
    for (const auto& c : cases) {
        const bool ends_by_closing = c.status == 502;
        ScriptedPeer peer({{c.reply, ends_by_closing}, {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nnext"}});
        PlainHttpConnection connection("127.0.0.1", peer.port(), 5, 5);
        const auto first = post(connection);
        ASSERT_TRUE(first) << c.what;
        EXPECT_EQ(first->status, c.status) << c.what;
        EXPECT_EQ(first->body, c.body) << c.what;
        // The reply after it comes whole too, on the same connection unless that one ended.
        const auto second = post(connection);
        // Bytes of the first reply left unread, such as its trailer, would be taken for the start
        // of this one.
        ASSERT_TRUE(second) << c.what;
        EXPECT_EQ(second->body, "next") << c.what;
        EXPECT_EQ(peer.connections(), ends_by_closing ? 2 : 1) << c.what;
    }
}

TEST(PlainHttp, ARequestGoesOutAsWrittenAndAClosedIdleConnectionIsOpenedAgain) {
    ScriptedPeer peer({{"HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\na", true},
                       {"HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nb"}});
    PlainHttpConnection connection("127.0.0.1", peer.port(), 5, 5);
    ASSERT_TRUE(post(connection, R"({"id":1})"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the peer's close has come
    const auto again = post(connection, R"({"id":2})");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->body, "b");
    EXPECT_EQ(peer.connections(), 2);
    const auto requests = peer.requests();
    // Two, not three: the request that followed the peer's close was received only once.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1], "POST /rpc/X HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(peer.port()) +
                               "\r\nAccept-Encoding: identity\r\nAuthorization: Basic YTpi\r\nContent-Type: application/json\r\n"
                               "Content-Length: 8\r\n\r\n{\"id\":2}");
}

TEST(PlainHttp, AReplyCutShortOrNotHttpIsAFailure) {
    // The first three end early: 3 bytes of 10, 2 bytes of a chunk of 5, a head with no blank
    // line. The last chunk size is 2^64 - 1, to which the two bytes of a closing CR LF cannot be
    // added in 64 bits without wrapping round to 1.
    const std::string replies[] = {
        "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab",
        "HTTP/1.1 200 OK\r\nContent-Length: 1",
        "SSH-2.0-OpenSSH\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n",
        // Lengths no reply can have, told by a broken peer: refused, not allocated.
        "HTTP/1.1 200 OK\r\nContent-Length: 1000000000000\r\n\r\nabc",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffff\r\nabc",
    };
    for (const auto& reply : replies) {
        ScriptedPeer peer({{reply, true}});
        PlainHttpConnection connection("127.0.0.1", peer.port(), 5, 5);
        const auto result = post(connection);
        EXPECT_FALSE(result) << reply;
        // Read tells that the peer was reached but gave no usable reply, as against Connection
        // below, where nobody answers.
        EXPECT_EQ(result.error(), httplib::Error::Read) << reply;
    }
    PlainHttpConnection nobody("127.0.0.1", 1, 5, 5);
    EXPECT_EQ(post(nobody).error(), httplib::Error::Connection);
}

}  // namespace
}  // namespace flx_test
