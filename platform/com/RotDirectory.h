// Where this user's running object tables meet outside tools: a directory only
// the user can enter, holding one socket per process, named by the process id
// ("<pid>.sock"). Names registered in the table never become paths.
//
// The directory is $VANTARO_ROT_DIR when set (tests give each run its own);
// else "vantaro-rot" under $XDG_RUNTIME_DIR when that is a directory owned by
// the user; else /tmp/vantaro-rot-<uid>. It is used only when it is a real
// directory (not a symbolic link) owned by the effective user with no access
// for group or others; anything else is refused, never repaired, since another
// user could then list our graphs or plant sockets of their own.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace vantaro {

std::string DefaultRotDirectory();

// Checks path as above, first creating it with mode 0700 when create is set
// and it is missing (only the last component; its parent must exist).
// Returns "" when the directory is fit for use, else the reason.
std::string CheckRotDirectory(const std::string& path, bool create);

// The socket of process pid in dir; "" when the path is too long for a socket.
std::string RotSocketPath(const std::string& dir, pid_t pid);

// The processes with a socket in dir, in ascending order; other files are ignored.
std::vector<pid_t> RotSocketPids(const std::string& dir);

}  // namespace vantaro
