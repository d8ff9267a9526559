/*
 * Listens on a Unix-domain socket and answers one client at a time on a single thread. Start sets
 * up the socket and a wake pipe, then the constructor launches the thread; Serve waits on both,
 * and Answer reads one line, passes it to the handler and writes back the result. The destructor
 * ends Serve with a byte in the pipe, joins the thread and only then closes the descriptors, which
 * the thread uses without a lock.
 */
#include "RotServer.h"

#include "RotDirectory.h"
#include "RotProtocol.h"
#include "ThreadName.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vantaro {

namespace {

// How long a connected client may take to send its request or read the answer.
constexpr int kClientTimeoutMs = 2000;

std::string SystemError(const std::string& what, int error) { return what + ": " + std::strerror(error); }

// The -1 makes a later call do nothing, so a number the system has since reused is not closed.
void CloseIfOpen(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

std::unique_ptr<RotServer> RotServer::Start(const std::string& dir, Handler handler, std::string* error) {
    pid_t pid = ::getpid();
    std::string path = RotSocketPath(dir, pid);
    if (path.empty()) {
        *error = "the directory name " + dir + " is too long for a socket";
        return nullptr;
    }
    // Bound under a name clients do not look at, renamed once listening.
    std::string binding = dir + "/" + std::to_string(pid) + ".new";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the ending NUL: of its 108 bytes on Linux, 107 are left for the
    // name.
    if (binding.size() >= sizeof address.sun_path) {
        *error = "the directory name " + dir + " is too long for a socket";
        return nullptr;
    }
    std::memcpy(address.sun_path, binding.c_str(), binding.size() + 1);

    int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        *error = SystemError("cannot make a socket", errno);
        return nullptr;
    }
    ::unlink(binding.c_str());  // left by a dead process that had our pid
    // rename replaces a stale socket file in one step, and the listener stays bound through it. On
    // failure errno is read before unlink and close can change it.
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(binding.c_str(), 0600) != 0 || ::listen(listener, 16) != 0 ||
        ::rename(binding.c_str(), path.c_str()) != 0) {
        *error = SystemError("cannot serve on " + path, errno);
        ::unlink(binding.c_str());
        ::close(listener);
        return nullptr;
    }
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) {
        *error = SystemError("cannot make a pipe", errno);
        ::unlink(path.c_str());
        ::close(listener);
        return nullptr;
    }
    return std::unique_ptr<RotServer>(new RotServer(std::move(path), listener, wake[0], wake[1], std::move(handler)));
}

// thread_ is the last member, so the members Serve uses are set before the thread starts.
RotServer::RotServer(std::string path, int listener, int wakeRead, int wakeWrite, Handler handler)
    : path_(std::move(path)),
      listener_(listener),
      wakeRead_(wakeRead),
      wakeWrite_(wakeWrite),
      handler_(std::move(handler)),
      owner_(::getpid()),
      thread_([this] {
          NameThisThread("rot-server");
          Serve();
      }) {}

RotServer::~RotServer() {
    if (thread_.joinable()) {
        char stop = 1;
        while (::write(wakeWrite_, &stop, 1) < 0 && errno == EINTR) {
        }
        thread_.join();
    }
    // A forked child has another pid and must leave the parent's file in place.
    if (listener_ >= 0 && owner_ == ::getpid()) ::unlink(path_.c_str());
    CloseIfOpen(listener_);
    CloseIfOpen(wakeRead_);
    CloseIfOpen(wakeWrite_);
}

void RotServer::ForgetAfterFork() {
    CloseIfOpen(listener_);
    CloseIfOpen(wakeRead_);
    CloseIfOpen(wakeWrite_);
}

void RotServer::Serve() {
    for (;;) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Tested before the listener, so a stop wins over waiting clients.
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid())
            Answer(client);
        ::close(client);
    }
}

// Runs the handler on the serving thread; other clients wait in the listen queue until it returns.
void RotServer::Answer(int client) {
    SetSocketTimeouts(client, kClientTimeoutMs);
    std::optional<std::string> request = ReadUpTo(client, kRotMaxRequest, true);
    if (!request) return;
    std::size_t end = request->find('\n');
    if (end == std::string::npos) return;  // the client closed before ending its line
    request->resize(end);
    // A failed write needs no handling, since Serve closes the connection either way.
    WriteAll(client, handler_(*request));
}

}  // namespace vantaro
