// Runs a check as an ordinary user, so that tests of "no permission" mean something
// when the suite itself runs as root (as CI does): root reads any file whatever its
// mode. The check runs in a forked child that drops to the "nobody" user and group
// first; its answer comes back as the exit code.
#pragma once

#include <functional>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vantaro::test {

enum class UnprivilegedResult { Passed, Failed, Unavailable };

inline UnprivilegedResult RunUnprivileged(const std::function<bool()>& check) {
    if (::geteuid() != 0) return check() ? UnprivilegedResult::Passed : UnprivilegedResult::Failed;
    pid_t child = ::fork();
    if (child < 0) return UnprivilegedResult::Unavailable;
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (::setresgid(kNobody, kNobody, kNobody) != 0 || ::setresuid(kNobody, kNobody, kNobody) != 0) ::_exit(3);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return UnprivilegedResult::Failed;
    switch (WEXITSTATUS(status)) {
        case 0: return UnprivilegedResult::Passed;
        case 3: return UnprivilegedResult::Unavailable;
        default: return UnprivilegedResult::Failed;
    }
}

}  // namespace vantaro::test
