// flx-appserver: serves the forecast server object over HTTP until SIGTERM or SIGINT.
//   flx-appserver --db URL [--listen HOST:PORT] [--threads N]
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>
#include "appserver/Server.h"

namespace {

const char* const usage_text =
    "usage: flx-appserver --db URL [--listen HOST:PORT] [--threads N]\n"
    "  URL is sqlite:PATH or postgresql://...; HOST:PORT defaults to 127.0.0.1:0, and port 0\n"
    "  takes a free port; N worker threads (default 16), each keep-alive connection holds one\n";

[[noreturn]] void usage(const std::string& problem) {
    std::cerr << "flx-appserver: " << problem << "\n" << usage_text;
    std::exit(2);
}

void parse_listen(const std::string& text, appserver::ServerOptions& options) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) usage("--listen needs HOST:PORT");
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    const std::string port = text.substr(colon + 1);
    char* end = nullptr;
    const long n = std::strtol(port.c_str(), &end, 10);
    if (port.empty() || *end != '\0' || n < 0 || n > 65535) usage("bad port in --listen");
    options.host = host;
    options.port = static_cast<int>(n);
}

appserver::ServerOptions parse_options(int argc, char** argv) {
    appserver::ServerOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << usage_text;
            std::exit(0);
        }
        if (i + 1 >= argc) usage("missing value after " + arg);
        const std::string value = argv[++i];
        if (arg == "--db") {
            options.db_url = value;
        } else if (arg == "--listen") {
            parse_listen(value, options);
        } else if (arg == "--threads") {
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            if (*end != '\0' || n < 1 || n > 1024) usage("--threads needs a number from 1 to 1024");
            options.threads = static_cast<std::size_t>(n);
        } else {
            usage("unknown option " + arg);
        }
    }
    if (options.db_url.empty()) usage("--db is required");
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = parse_options(argc, argv);

    // Every thread started from here on inherits the blocked signals; one thread waits for them
    // and stops the server, which then finishes the calls under way.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        appserver::Server server(options);
        const int port = server.bind();
        // On a stop signal: answer the calls under way, then leave at once. Idle keep-alive
        // connections and the worker threads waiting on them are not worth waiting for.
        std::thread stopper([&] {
            int signal = 0;
            sigwait(&stop_signals, &signal);
            server.stop();
            std::cout.flush();
            std::cerr.flush();
            std::_Exit(0);
        });
        const bool ipv6 = options.host.find(':') != std::string::npos;
        std::cout << "listening on " << (ipv6 ? "[" + options.host + "]" : options.host) << ":"
                  << port << std::endl;
        server.run();
        // Stopping closes the listening socket, which ends run(): the stopper ends the process
        // once the calls under way are answered.
        if (server.stopping()) stopper.join();
        std::cerr << "flx-appserver: the listening socket failed" << std::endl;
        std::_Exit(1);
    } catch (const std::exception& e) {
        std::cerr << "flx-appserver: " << e.what() << std::endl;
        return 1;
    }
}
