// A bare HTTP/1.1 echo (POST of a small JSON body, answered with the same body, keep-alive) on
// three asynchronous server libraries, each serving on one thread of its own: Boost.Beast over
// Asio (the server's transport), libmicrohttpd (epoll, its own thread) and libevent's evhttp.
// The same raw keep-alive clients call each in turn: one client alone (the cost of a round
// trip) and 64 at once (calls/s). Rounds alternate the libraries; the median round is printed,
// with the ratio to Beast.
//   bench_transport [seconds per phase] [server cpu]   (run the clients elsewhere: taskset)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <event2/buffer.h>
#include <event2/event.h>
#include <event2/http.h>
#include <event2/keyvalq_struct.h>
#include <event2/thread.h>
#include <microhttpd.h>
#include <sys/socket.h>
#include "bench/support/BeastEcho.h"
#include "tests/appserver/RawHttp.h"
#include "bench/support/Usage.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// Main sets this before any server starts and nothing changes it later, so the server threads read
// it without a lock.
int server_cpu = 8;

// The result of the affinity call is ignored: if the cpu cannot be used, the thread stays where it
// was and the run goes on.
void pin_this_thread(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

// A server running on a thread of its own until destroyed.
class EchoServer {
public:
    // Main holds each server through this base, so the virtual destructor is what reaches the
    // library's own shutdown and ends its thread.
    virtual ~EchoServer() = default;
    virtual int port() const = 0;
};

class BeastEcho : public EchoServer {
public:
    BeastEcho() {
        // The echo has already queued its first accept by now, so run() finds work waiting and
        // does not return at once.
        thread_ = std::thread([this] {
            pin_this_thread(server_cpu);
            io_.run();
        });
    }
    ~BeastEcho() override {
        // stop() makes run() return even with an accept still pending; the join must follow before
        // the echo and its context are destroyed under the thread.
        io_.stop();
        thread_.join();
    }
    int port() const override { return echo_.port(); }

private:
    // Declared before the echo, which is built on it and must be destroyed first. The 1 tells Asio
    // that a single thread will run it.
    asio::io_context io_{1};
    bench::BeastEcho echo_{io_};
    std::thread thread_;
};

class MicrohttpdEcho : public EchoServer {
public:
    MicrohttpdEcho() {
        // Port 0 lets the system choose a free port, which is read back from the daemon below. The
        // library makes the serving thread itself.
        daemon_ = MHD_start_daemon(MHD_USE_EPOLL_INTERNAL_THREAD, 0, nullptr,
                                   nullptr, &answer, nullptr, MHD_OPTION_NOTIFY_COMPLETED, &completed,
                                   nullptr, MHD_OPTION_CONNECTION_TIMEOUT, 30u, MHD_OPTION_END);
        if (!daemon_) throw std::runtime_error("libmicrohttpd did not start");
        port_ = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT)->port;
    }
    ~MicrohttpdEcho() override { MHD_stop_daemon(daemon_); }
    int port() const override { return port_; }

private:
    // The library calls this several times for one request, with `state` carrying the body between
    // calls: first with the headers only (state null, the string is made), then with each piece of
    // the body, and last with a size of zero, when the reply is queued.
    static MHD_Result answer(void*, MHD_Connection* c, const char*, const char*, const char*,
                             const char* data, size_t* size, void** state) {
        auto* body = static_cast<std::string*>(*state);
        if (!body) {
            // The library owns this thread, so it can only be pinned from inside a callback. Each
            // round's daemon has a new thread, hence a flag per thread rather than per process.
            static thread_local bool pinned = false;
            if (!pinned) pin_this_thread(server_cpu), pinned = true;
            *state = new std::string;
            return MHD_YES;
        }
        if (*size > 0) {
            // Setting the size to zero afterwards reports the whole piece as consumed; bytes left
            // unreported would be offered again.
            body->append(data, *size);
            *size = 0;
            return MHD_YES;
        }
        // Copied, because the string is deleted when the request completes and the response must
        // not depend on it.
        MHD_Response* r = MHD_create_response_from_buffer(body->size(), body->data(), MHD_RESPMEM_MUST_COPY);
        MHD_add_response_header(r, "Content-Type", "application/json");
        const MHD_Result queued = MHD_queue_response(c, 200, r);
        // Drops only this function's reference; the queued response keeps its own until it is
        // sent.
        MHD_destroy_response(r);
        return queued;
    }
    static void completed(void*, MHD_Connection*, void** state, MHD_RequestTerminationCode) {
        // Frees the string made in answer(), also when the request ends early; deleting null is
        // harmless if none was made.
        delete static_cast<std::string*>(*state);
        *state = nullptr;
    }
    MHD_Daemon* daemon_ = nullptr;
    int port_ = 0;
};

class EvhttpEcho : public EchoServer {
public:
    EvhttpEcho() {
        // Must precede event_base_new: a base made before threading is set up gets no locks.
        evthread_use_pthreads();  // so that the loop can be stopped from another thread
        base_ = event_base_new();
        http_ = evhttp_new(base_);
        evhttp_set_gencb(http_, &answer, nullptr);
        auto* bound = evhttp_bind_socket_with_handle(http_, "127.0.0.1", 0);
        if (!bound) throw std::runtime_error("evhttp did not bind");
        sockaddr_in addr{};
        socklen_t len = sizeof addr;
        // The socket was bound to port 0, so the real port has to be asked of it.
        getsockname(evhttp_bound_socket_get_fd(bound), reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] {
            pin_this_thread(server_cpu);
            event_base_dispatch(base_);
        });
    }
    ~EvhttpEcho() override {
        // The loop is broken and joined first, since neither object may be freed while the thread
        // uses it; then the HTTP server goes before the base its events belong to.
        event_base_loopbreak(base_);
        thread_.join();
        evhttp_free(http_);
        event_base_free(base_);
    }
    int port() const override { return port_; }

private:
    static void answer(evhttp_request* req, void*) {
        evbuffer* reply = evbuffer_new();
        // Moves the request's bytes into the reply instead of copying them. Sending drains the
        // buffer, which still has to be freed here.
        evbuffer_add_buffer(reply, evhttp_request_get_input_buffer(req));
        evhttp_add_header(evhttp_request_get_output_headers(req), "Content-Type", "application/json");
        evhttp_send_reply(req, 200, "OK", reply);
        evbuffer_free(reply);
    }
    event_base* base_ = nullptr;
    evhttp* http_ = nullptr;
    int port_ = 0;
    std::thread thread_;
};

struct Figures {
    double per_second = 0, p50_ms = 0, p99_ms = 0;
};

// Each client is a thread with one connection that sends its next request only after the last
// reply, so calls/s depends on the round-trip time as well as on the number of clients.
Figures calls(int port, int clients, int seconds) {
    const std::string body = R"({"jsonrpc":"2.0","id":1,"method":"GetDataMes","params":["C001","01",46178]})";
    const std::string request = flx_test::rpc_post(body, "");
    std::mutex mutex;
    std::vector<double> all;
    std::vector<std::thread> threads;
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    for (int i = 0; i < clients; ++i)
        threads.emplace_back([&] {
            // Times are kept per thread and merged once at the end, so the lock never falls inside
            // a measured call.
            std::vector<double> ms;
            flx_test::RawConnection conn(port);
            while (Clock::now() < deadline) {
                const auto start = Clock::now();
                // A failed send or a reply without a status ends this client; the calls it had
                // completed still count.
                if (!conn.send(request) || flx_test::statuses(conn.read_replies(1)).empty()) break;
                ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            std::lock_guard lock(mutex);
            all.insert(all.end(), ms.begin(), ms.end());
        });
    for (auto& t : threads) t.join();
    std::sort(all.begin(), all.end());
    Figures f;
    // With no completed call the figures stay zero; the indexing below needs at least one sample.
    if (all.empty()) return f;
    f.per_second = all.size() / double(seconds);
    f.p50_ms = all[all.size() / 2];
    // With 200 samples this is index 198, and the median above is index 100.
    f.p99_ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    return f;
}

struct Library {
    const char* name;
    std::function<std::unique_ptr<EchoServer>()> start;
    std::vector<Figures> alone, crowd;
};

// Returns one whole round, chosen by the given field, so its p99 belongs to the same round as its
// median. Takes a copy to sort and needs at least one round.
Figures median(std::vector<Figures> rounds, double Figures::*by) {
    std::sort(rounds.begin(), rounds.end(), [&](const Figures& a, const Figures& b) { return a.*by < b.*by; });
    return rounds[rounds.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    bench::answer_help(argc, argv, "bench_transport [seconds per phase] [server cpu]");
    // Text that is not a number reads as 0 and is raised to 1 second.
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
    if (argc > 2) server_cpu = std::atoi(argv[2]);
    std::vector<Library> libraries = {
        {"Boost.Beast (Asio)", [] { return std::make_unique<BeastEcho>(); }, {}, {}},
        {"libmicrohttpd", [] { return std::make_unique<MicrohttpdEcho>(); }, {}, {}},
        {"libevent evhttp", [] { return std::make_unique<EvhttpEcho>(); }, {}, {}},
    };
    constexpr int rounds = 3;
    // By default 3 rounds of 3 libraries and 2 phases of 2 s take about 36 s. Each server is
    // destroyed before the next starts, so two never share the cpu.
    for (int r = 0; r < rounds; ++r)
        for (auto& lib : libraries) {
            const auto server = lib.start();
            lib.alone.push_back(calls(server->port(), 1, seconds));
            lib.crowd.push_back(calls(server->port(), 64, seconds));
        }
    std::printf("HTTP echo, server on cpu %d, %d s a phase, median of %d rounds\n", server_cpu, seconds, rounds);
    std::printf("  %-20s %12s %12s %14s %12s %10s\n", "library", "1 client p50", "p99 ms", "64 clients/s",
                "p99 ms", "vs Beast");
    // The first library in the list is the baseline, so Beast must stay first; its own row shows
    // 1.00x.
    const Figures beast = median(libraries[0].crowd, &Figures::per_second);
    const Figures beast_alone = median(libraries[0].alone, &Figures::p50_ms);
    for (auto& lib : libraries) {
        const Figures alone = median(lib.alone, &Figures::p50_ms);
        const Figures crowd = median(lib.crowd, &Figures::per_second);
        // The two ratios read in opposite directions: a p50 of 0.050 ms against 0.040 gives 1.25x,
        // which is slower, while 1.25x in calls/s is faster.
        std::printf("  %-20s %9.3f ms %12.3f %14.0f %12.3f   p50 %.2fx, calls/s %.2fx\n", lib.name,
                    alone.p50_ms, alone.p99_ms, crowd.per_second, crowd.p99_ms,
                    alone.p50_ms / beast_alone.p50_ms, crowd.per_second / beast.per_second);
    }
    return 0;
}
