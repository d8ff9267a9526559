// Serves one process's running object table to outside tools: a Unix-domain
// socket, dir/<pid>.sock, answered on a thread of its own. A connecting peer
// of another user is dropped unanswered (checked with SO_PEERCRED, beside the
// directory's own 0700 mode); a peer that stalls is cut off after a timeout,
// so one bad client cannot hold the thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <thread>

namespace vantaro {

class RotServer {
public:
    // Turns one request line (without its line feed) into the whole answer.
    using Handler = std::function<std::string(std::string_view request)>;

    // Binds the socket in dir (which the caller has checked) and starts serving.
    // A socket left by a dead process that had our pid is replaced. The socket
    // appears under its final name only once it accepts connections, so a
    // client never mistakes a starting server for a stale one.
    // nullptr with the reason in *error on failure.
    static std::unique_ptr<RotServer> Start(const std::string& dir, Handler handler, std::string* error);

    // Stops the thread and removes the socket.
    ~RotServer();
    RotServer(const RotServer&) = delete;
    RotServer& operator=(const RotServer&) = delete;

    // For a forked child holding its parent's server: the thread does not exist
    // here. Closes the inherited descriptors and leaves the parent's socket be.
    // The object must then never be destroyed (its thread object still looks
    // joinable); the caller keeps it.
    void ForgetAfterFork();

    pid_t Owner() const { return owner_; }
    const std::string& SocketPath() const { return path_; }

private:
    RotServer(std::string path, int listener, int wakeRead, int wakeWrite, Handler handler);
    void Serve();
    void Answer(int client);

    std::string path_;
    int listener_;
    int wakeRead_;
    int wakeWrite_;
    Handler handler_;
    pid_t owner_;
    std::thread thread_;
};

}  // namespace vantaro
