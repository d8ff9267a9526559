/*
 * Starts a program with a chosen environment, collects its two output streams through pipes and
 * waits for it to end. The parent closes its write ends after the fork, so the reading loop ends
 * once no process holds them any more. Only then is the child reaped and its status stored. When a
 * pipe or the fork fails, the exit code keeps its initial -1.
 */
#include "tests/support/RunProgram.h"

#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vantaro::test {

ProgramResult RunProgram(const std::string& path, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env) {
    ProgramResult result;
    int out[2], err[2];
    if (::pipe(out) != 0) return result;
    if (::pipe(err) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return result;
    }
    // Everything the child needs is made before the fork: other threads of
    // ours may hold the allocator's lock at that moment.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e) {
        std::string variable = *e;
        // An inherited variable is dropped when env names it, so the child sees one value and not
        // two entries for the same name.
        if (!env.count(variable.substr(0, variable.find('=')))) variables.push_back(variable);
    }
    for (auto& [name, value] : env) variables.push_back(name + "=" + value);
    std::vector<char*> envp;
    // These pointers lead into the strings of variables, so they are taken only after the last
    // push_back, which could move the strings.
    for (auto& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);

    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        ::execve(path.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // Both pipes are drained together, so a child filling one never blocks.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !fds[i].revents) continue;
            char buffer[4096];
            ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                // poll ignores negative descriptors, so a finished pipe keeps its slot and index i
                // still matches its sink.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    // A failed execve shows up here as 127, and a child ended by a signal leaves -1.
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

}  // namespace vantaro::test
