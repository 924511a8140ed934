// Spawning flx-appserver as a child that the kernel ends when the runner ends.
#include "tools/scenario/AppServer.h"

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
#include <vector>

namespace scenario {

AppServer::AppServer(std::string program, std::string dbUrl)
    : program_(std::move(program)), dbUrl_(std::move(dbUrl)) {
    char name[] = "/tmp/flx-scenario-server.XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) throw std::runtime_error("cannot create the server's log file");
    close(fd);
    logFile_ = name;
}

AppServer::~AppServer() {
    Stop();
    std::remove(logFile_.c_str());
}

void AppServer::Start() {
    if (Running()) return;
    const std::string listen = "127.0.0.1:" + std::to_string(port_);
    std::vector<std::string> args = {program_, "--db", dbUrl_, "--listen", listen};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const int log = open(logFile_.c_str(), O_WRONLY | O_TRUNC);
    if (log < 0) throw std::runtime_error("cannot write the server's log file");
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        close(log);
        throw std::runtime_error("cannot start flx-appserver");
    }
    if (pid == 0) {
        // A runner that dies without stopping the server takes it along.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        close(log);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(log);
    pid_ = pid;

    const std::regex ready(R"(listening on 127\.0\.0\.1:(\d+)\n)");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        std::smatch match;
        const std::string out = Output();
        if (std::regex_search(out, match, ready)) {
            port_ = std::stoi(match[1]);
            return;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("flx-appserver ended before it was ready: " + out);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Kill();
    throw std::runtime_error("flx-appserver did not become ready: " + Output());
}

void AppServer::Stop() {
    if (!Running()) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

void AppServer::Kill() {
    if (!Running()) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::string AppServer::Output() const {
    std::ifstream in(logFile_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace scenario
