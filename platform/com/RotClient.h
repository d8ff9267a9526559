// The outside side of the running object table: asks every process of this
// user that serves a table (RotServer.h) for its names, or for the description
// of one named object. Used by vantaro-graphs.
//
// A socket nobody listens on belongs to a process that ended without removing
// it (a crash); it is removed on the spot. A process that does not answer in
// time, or whose socket is served by another user, is skipped with a note.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vantaro {

class RotClient {
public:
    // dir must already have passed CheckRotDirectory.
    explicit RotClient(std::string dir, int timeoutMs = 3000);

    struct Name {
        pid_t pid;
        std::string name;  // display name, UTF-8
    };
    // Every registered name of every live process, by process, each process's
    // names in order of registration.
    std::vector<Name> List();

    // The description of the object registered under name (display name, or an
    // item name without its "!" delimiter); nullopt with the reason in *error
    // when no process knows the name or its object cannot describe itself.
    std::optional<std::string> Describe(const std::string& name, std::string* error);

    // Asks the process that owns the named object to save it to path (absolute),
    // or to open the property pages of its filter part; false with the reason in
    // *error when no process knows the name or the owner refused.
    bool Save(const std::string& name, const std::string& path, std::string* error);
    bool Pages(const std::string& name, const std::string& part, std::string* error);

    // What went wrong with single processes along the way (not answering, ...).
    const std::vector<std::string>& Notes() const { return notes_; }

private:
    enum class Outcome { Answered, Stale, Failed };
    Outcome Exchange(pid_t pid, const std::string& request, std::string* answer);
    // Sends request to every process until one that knows name answers; its
    // answer's text, or nullopt with the reason.
    std::optional<std::string> Ask(const std::string& name, const std::string& request, std::string* error);

    std::string dir_;
    int timeoutMs_;
    std::vector<std::string> notes_;
};

}  // namespace vantaro
