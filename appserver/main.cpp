// flx-appserver: serves the forecast server object over HTTP until SIGTERM or SIGINT.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include "appserver/Server.h"

namespace {

// Turns the command line into server options, binds the port and serves on the main thread, while
// a second thread waits for SIGTERM or SIGINT. A bad command line ends the process with status 2
// and the usage text; an exception from constructing or binding the server is printed and gives
// status 1. The order in main matters: the stop signals are blocked before the server is made, and
// the port is printed only once it is bound. After a signal it is the waiting thread that ends the
// process, with status 0.
const char* const usage_text =
    "usage: flx-appserver --db URL [--listen HOST:PORT] [--threads N] [--loop-threads N]\n"
    "                     [--drain-seconds S]\n"
    "                     [--idle-seconds S] [--request-seconds S] [--max-connections N]\n"
    "                     [--max-connections-per-address N] [--tls-cert FILE --tls-key FILE]\n"
    "  --db URL             sqlite:PATH or postgresql://...; the database must exist with its\n"
    "                       schema (flx-db init) and take writes\n"
    "  --listen HOST:PORT   default 127.0.0.1:0; port 0 takes a free port\n"
    "  --threads N          database workers, each with its own connection (default 16)\n"
    "  --loop-threads N     threads of the event loop (default: one per core, at most 4)\n"
    "  --drain-seconds S    at SIGTERM, how long calls under way may take to finish (default 10)\n"
    "  --idle-seconds S     a connection with no request is closed after this (default 15)\n"
    "  --request-seconds S  a request must arrive whole within this (default 20)\n"
    "  --max-connections N  connections open at once; more are answered 503 (default 4096)\n"
    "  --max-connections-per-address N\n"
    "                       the same from one client address (default 1024)\n"
    "  --tls-cert FILE      serve TLS with this certificate chain (PEM, the server's own first)\n"
    "  --tls-key FILE       and its private key (PEM); without them the server speaks plain HTTP,\n"
    "                       and the operators' passwords cross the network in clear\n"
    "  --help, -h, help     this text\n";

[[noreturn]] void usage(const std::string& problem) {
    std::cerr << "flx-appserver: " << problem << "\n" << usage_text;
    std::exit(2);
}

long number(const std::string& option, const std::string& value, long low, long high) {
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    // strtol leaves `end` at the first character it did not take, so "12x" stops at the x and is
    // refused. An empty text would pass that test and needs its own. A number too big for a long
    // comes back as LONG_MAX or LONG_MIN, which lies outside the ranges asked for here.
    if (value.empty() || *end != '\0' || n < low || n > high)
        usage(option + " needs a number from " + std::to_string(low) + " to " + std::to_string(high));
    return n;
}

void parse_listen(const std::string& text, appserver::ServerOptions& options) {
    // The last colon parts host from port, so an IPv6 address keeps its own: "[::1]:8080" gives
    // the host "[::1]", stored below as "::1", and the port 8080. With nothing after the colon,
    // number() refuses the empty port.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) usage("--listen needs HOST:PORT");
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    options.host = host;
    options.port = static_cast<int>(number("the port of --listen", text.substr(colon + 1), 0, 65535));
}

appserver::ServerOptions parse_options(int argc, char** argv) {
    appserver::ServerOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Help is seen only where an option name is expected: in "--db help" the word is the
        // database URL.
        if (arg == "--help" || arg == "-h" || arg == "help") {
            std::cout << usage_text;
            std::exit(0);
        }
        const bool known = arg == "--db" || arg == "--listen" || arg == "--threads" ||
                           arg == "--loop-threads" ||
                           arg == "--drain-seconds" || arg == "--idle-seconds" ||
                           arg == "--request-seconds" || arg == "--max-connections" ||
                           arg == "--max-connections-per-address" || arg == "--tls-cert" ||
                           arg == "--tls-key";
        // Tested before the missing value, so a misspelt option at the end of the line is reported
        // as unknown.
        if (!known) usage("unknown option " + arg);
        if (i + 1 >= argc) usage("missing value after " + arg);
        // The next argument is the value whatever it looks like, even another option's name. When
        // an option is repeated, the last value stays.
        const std::string value = argv[++i];
        // This chain must name each option accepted in `known` but one: its last else takes
        // whatever is left as --max-connections-per-address, so an option added only above would
        // set that limit.
        if (arg == "--db") options.db_url = value;
        else if (arg == "--listen") parse_listen(value, options);
        else if (arg == "--threads") options.threads = number(arg, value, 1, 1024);
        else if (arg == "--loop-threads") options.loop_threads = number(arg, value, 1, 64);
        else if (arg == "--drain-seconds") options.drain = std::chrono::seconds(number(arg, value, 0, 3600));
        else if (arg == "--idle-seconds") options.idle = std::chrono::seconds(number(arg, value, 1, 3600));
        else if (arg == "--request-seconds") options.request = std::chrono::seconds(number(arg, value, 1, 3600));
        else if (arg == "--max-connections") options.max_connections = number(arg, value, 1, 1 << 20);
        else if (arg == "--tls-cert") options.tls_certificate = value;
        else if (arg == "--tls-key") options.tls_key = value;
        else options.max_connections_per_address = number(arg, value, 1, 1 << 20);
    }
    if (options.db_url.empty()) usage("--db is required");
    // The two differ exactly when one file is given without the other; both empty means plain
    // HTTP.
    if (options.tls_certificate.empty() != options.tls_key.empty())
        usage("--tls-cert and --tls-key go together");
    return options;
}

// Each connection takes a descriptor: allow as many as the system lets this process have.
void raise_descriptor_limit() {
    rlimit limit{};
    // A failure here or in setrlimit is not fatal: the server goes on with the limit it has.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    // Raising the soft limit up to the hard one needs no privilege.
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = parse_options(argc, argv);
    raise_descriptor_limit();

    // Every thread started from here on inherits the blocked signals; one thread waits for them
    // and stops the server, which then finishes the calls under way.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    // sigwait needs these signals blocked in every thread: one that left SIGTERM open could take
    // its default action and end the process with no drain.
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    // Writing to a connection the client has closed then fails with an error instead of killing
    // the process.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        appserver::Server server(options);
        // Bound before the stopper thread exists, so a port already taken goes to the catch below
        // with no thread to join.
        const int port = server.bind();
        // On a stop signal: answer the calls under way, for the drain time at most, then leave
        // at once without waiting for the workers.
        std::thread stopper([&] {
            int signal = 0;
            sigwait(&stop_signals, &signal);
            server.stop();
            // _Exit flushes no streams and runs no destructors, so output still buffered has to go
            // out here.
            std::cout.flush();
            std::cerr.flush();
            std::_Exit(0);
        });
        // parse_listen took the brackets off; they are put back for printing, so that the port
        // stands apart from the address's own colons.
        const bool ipv6 = options.host.find(':') != std::string::npos;
        if (options.tls_certificate.empty())
            std::cerr << "flx-appserver: warning: serving plain HTTP (no --tls-cert): the operators' "
                         "passwords cross the network in clear" << std::endl;
        std::cout << "listening on " << (ipv6 ? "[" + options.host + "]" : options.host) << ":"
                  << port << std::endl;
        server.run();
        // The loop ends only once a stop has closed everything: the stopper ends the process.
        if (server.stopping()) stopper.join();
        std::cerr << "flx-appserver: the event loop ended unexpectedly" << std::endl;
        // Without a stop the stopper is still in sigwait, and returning would destroy a joinable
        // thread, which calls std::terminate.
        std::_Exit(1);
    } catch (const std::exception& e) {
        std::cerr << "flx-appserver: " << e.what() << std::endl;
        return 1;
    }
}
