// Child process with three pipes; poll keeps the pipes flowing so a chatty child cannot block.
#include "tests/support/Process.h"
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <stdexcept>

// Runs a child program to its end and collects what it prints. The environment and argument arrays
// are built before the fork; the child puts its pipe ends on descriptors 0 to 2 and executes the
// program, while the parent feeds the input and gathers both outputs in a poll loop, then waits
// for the exit code.
extern char** environ;

namespace flx_test {
namespace {

// Inherited entries named in the changes are left out first, then those with a value are appended,
// so a variable never appears twice and nullopt removes it.
std::vector<std::string> child_environment(const std::map<std::string, std::optional<std::string>>& changes) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!changes.count(entry.substr(0, entry.find('=')))) out.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (value) out.push_back(name + "=" + *value);
    return out;
}

// The pointers lead into the given strings, which must stay alive and unchanged until execve. The
// closing null marks the end of the array.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (auto& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

}  // namespace

ProcessResult run_process(const std::vector<std::string>& argv, const std::string& input,
                          const std::map<std::string, std::optional<std::string>>& env) {
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe failed");
    std::vector<std::string> args = argv, vars = child_environment(env);
    std::vector<char*> arg_p = pointers(args), env_p = pointers(vars);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // A child that kept in[1] open would never see the end of its own input.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        execve(arg_p[0], arg_p.data(), env_p.data());
        // Reached only when execve fails. _exit skips the exit handlers and buffered output copied
        // from the parent.
        _exit(127);
    }
    // While the parent held out[1] or err[1], reading those pipes would never reach their end.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // A child that stops reading early then makes write fail instead of killing the test. The
    // setting stays for the whole process.
    signal(SIGPIPE, SIG_IGN);

    ProcessResult result;
    std::size_t written = 0;
    int to_child = in[1];
    // poll skips negative descriptors, so -1 marks a finished pipe here and in the loop.
    if (input.empty()) { close(to_child); to_child = -1; }
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {to_child, POLLOUT, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !fds[i].revents) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) sinks[i]->append(buf, static_cast<std::size_t>(n));
            else { close(fds[i].fd); fds[i].fd = -1; }
        }
        if (fds[2].fd >= 0 && fds[2].revents) {
            const ssize_t n = write(fds[2].fd, input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            if (n <= 0 || written == input.size()) { close(fds[2].fd); fds[2].fd = -1; }
        }
    }
    if (fds[2].fd >= 0) close(fds[2].fd);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace flx_test
