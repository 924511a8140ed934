// Spawning flx-appserver, waiting for its ready line, and stopping it.
#include "tools/process/AppServerProcess.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace flx_process {

// mkstemp replaces the X's with a unique ending and creates the file, which reserves the name. The
// descriptor is closed at once because spawn opens the file again for each start.
AppServerProcess::AppServerProcess(std::string program) : program_(std::move(program)) {
    char name[] = "/tmp/flx-appserver-log.XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) throw std::runtime_error("cannot create the server's log file");
    close(fd);
    log_ = name;
}

AppServerProcess::~AppServerProcess() {
    // The server is ended and reaped before its log is removed.
    kill();
    std::remove(log_.c_str());
}

int AppServerProcess::start(const std::string& db_url, int port, const std::vector<std::string>& extra) {
    // A running server is kept as it is; the arguments of this call are then ignored.
    if (running()) return port_;
    std::vector<std::string> args = {program_, "--db", db_url, "--listen", "127.0.0.1:" + std::to_string(port)};
    args.insert(args.end(), extra.begin(), extra.end());
    spawn(std::move(args));
    await_ready();
    return port_;
}

void AppServerProcess::spawn(std::vector<std::string> args) {
    // Built before the fork, since allocating memory in the child is not async-signal-safe. The
    // pointers refer to the strings in args, which must stay unchanged until execv.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Truncating removes the ready line of an earlier run, which await_ready would otherwise take
    // for the new one. The descriptor closes at exec, while its dup2 copies stay open.
    const int log = open(log_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (log < 0) throw std::runtime_error("cannot write the server's log file");
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        close(log);
        throw std::runtime_error("cannot start flx-appserver");
    }
    if (pid == 0) {
        // Only async-signal-safe calls here: the parent may have other threads.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no signal would come; a changed parent
        // shows that.
        if (getppid() != parent) _exit(127);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        execv(argv[0], argv.data());
        // Reached only when execv fails; await_ready then finds the child ended.
        _exit(127);
    }
    close(log);
    pid_ = pid;
}

void AppServerProcess::await_ready() {
    // The line feed is required so that a half-written port, such as 80 of 8080, is not accepted.
    const std::regex ready(R"(listening on 127\.0\.0\.1:(\d+)\n)");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        std::smatch match;
        const std::string out = output();
        if (std::regex_search(out, match, ready)) {
            port_ = std::stoi(match[1]);
            return;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // waitpid has reaped the child, so its number may be reused and must not be signalled
            // again.
            pid_ = -1;
            throw std::runtime_error("flx-appserver ended before it was ready: " + out);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill();
    throw std::runtime_error("flx-appserver did not become ready: " + output());
}

int AppServerProcess::stop() {
    terminate();
    return wait();
}

void AppServerProcess::terminate() {
    if (running()) ::kill(pid_, SIGTERM);
}

int AppServerProcess::wait() {
    // running() means "not yet reaped": a server that ended by itself still counts, and its status
    // is collected here.
    if (!running()) return -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
}

void AppServerProcess::kill() {
    if (!running()) return;
    ::kill(pid_, SIGKILL);
    // Reaps the killed child and resets pid_, so a new start is possible.
    wait();
}

std::string AppServerProcess::output() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace flx_process
