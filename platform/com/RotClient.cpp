/*
 * Talks to the processes that have a socket in one directory, using one short connection for each
 * request. List gathers names from every process that answers, while Describe, Save and Pages go
 * through Ask, which tries the processes in turn until one accepts. All of them rest on Exchange,
 * which sorts the result into answered, stale or failed. Trouble with a single process does not
 * stop the loop; it is mostly recorded in notes_ and the next process is tried.
 */
#include "RotClient.h"

#include "RotDirectory.h"
#include "RotProtocol.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vantaro {

RotClient::RotClient(std::string dir, int timeoutMs) : dir_(std::move(dir)), timeoutMs_(timeoutMs) {}

// Fills *answer only when it returns Answered. Stale means the process is gone and adds no note.
RotClient::Outcome RotClient::Exchange(pid_t pid, const std::string& request, std::string* answer) {
    std::string path = RotSocketPath(dir_, pid);
    if (path.empty()) return Outcome::Failed;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        notes_.push_back(std::string("cannot make a socket: ") + std::strerror(errno));
        return Outcome::Failed;
    }
    SetSocketTimeouts(fd, timeoutMs_);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // Saved first because close may overwrite errno, and the branches below depend on it.
        int error = errno;
        ::close(fd);
        if (error == ECONNREFUSED) {
            // Nobody listens: the process ended without removing its socket.
            struct stat st {};
            // lstat does not follow a symbolic link, so the path is removed only if it is itself a
            // socket.
            if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(path.c_str());
            return Outcome::Stale;
        }
        if (error == ENOENT) return Outcome::Stale;  // removed meanwhile
        notes_.push_back("process " + std::to_string(pid) + " cannot be reached: " + std::strerror(error));
        return Outcome::Failed;
    }
    ucred peer{};
    socklen_t size = sizeof peer;
    // The kernel reports who is at the other end. This must come before the request is written, so
    // that names and paths are not sent to a process of another user.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid()) {
        ::close(fd);
        notes_.push_back("the socket of process " + std::to_string(pid) + " is served by another user; ignored");
        return Outcome::Failed;
    }
    std::optional<std::string> reply;
    // The newline ends the request. If writing fails, reply stays empty, so a failed write and a
    // failed read are both handled below.
    if (WriteAll(fd, request + "\n")) reply = ReadUpTo(fd, kRotMaxAnswer, false);
    ::close(fd);
    if (!reply) {
        notes_.push_back("process " + std::to_string(pid) + " did not answer");
        return Outcome::Failed;
    }
    *answer = std::move(*reply);
    return Outcome::Answered;
}

std::vector<RotClient::Name> RotClient::List() {
    std::vector<Name> names;
    for (pid_t pid : RotSocketPids(dir_)) {
        std::string answer;
        if (Exchange(pid, std::string(kRotListRequest), &answer) != Outcome::Answered) continue;
        auto listed = ParseRotListAnswer(answer);
        if (!listed) {
            notes_.push_back("process " + std::to_string(pid) + " refused to list its names");
            continue;
        }
        // Names are not merged: one registered by two processes appears twice, each time with its
        // own pid.
        for (std::string& name : *listed) names.push_back(Name{pid, std::move(name)});
    }
    return names;
}

std::optional<std::string> RotClient::Describe(const std::string& name, std::string* error) {
    return Ask(name, std::string(kRotDescribeRequest) + EscapeRotName(name), error);
}

bool RotClient::Save(const std::string& name, const std::string& path, std::string* error) {
    // Success is the presence of an answer text, so an empty text counts as well.
    return Ask(name, std::string(kRotSaveRequest) + JoinRotFields(name, path), error).has_value();
}

bool RotClient::Pages(const std::string& name, const std::string& part, std::string* error) {
    return Ask(name, std::string(kRotPagesRequest) + JoinRotFields(name, part), error).has_value();
}

// Asks each process in turn and returns the first accepted answer; *error is written only when
// none accepts, and must not be null.
std::optional<std::string> RotClient::Ask(const std::string& name, const std::string& request, std::string* error) {
    std::string refusal;
    for (pid_t pid : RotSocketPids(dir_)) {
        std::string answer;
        if (Exchange(pid, request, &answer) != Outcome::Answered) continue;
        std::string reason;
        // Returning here also means that a save or pages request is not sent on to further
        // processes once one has accepted it.
        if (auto text = ParseRotDescribeAnswer(answer, &reason)) return text;
        // Every other process says it does not know the name; one that knows
        // it but refuses says why, and that is the better reason.
        if (reason != kRotUnknownName) refusal = reason;
    }
    *error = refusal.empty() ? "no running graph is registered as \"" + name + "\"" : refusal;
    return std::nullopt;
}

}  // namespace vantaro
