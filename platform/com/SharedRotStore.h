// Running object table entries kept in this process and shown to outside tools
// of the same user: the first registration starts a RotServer in the user's
// directory (RotDirectory.h), which lists the registered names and passes a
// request to describe one on to the object's IRunningObjectDescription.
//
// The serving thread describes an object under the store's lock, so a
// registration cannot be revoked (and the object released) while it is being
// read: Remove waits for a description in progress, which is short, and the
// serving thread never holds the last reference to an object. SAVE and PAGES
// are passed on to the hooks the higher layers installed (RotCommandHooks.h)
// with a reference to the object, outside the lock. When the
// directory is unfit or the socket cannot be made, registrations still work in
// the process; the reason is reported once on standard error.
//
// The socket goes with the process: it is removed at a normal exit, and one
// left by a crash is found stale (nobody listening) and removed by the next
// client or by a later process that gets the same pid.
#pragma once

#include "InProcessRotStore.h"
#include "RotServer.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vantaro {

class SharedRotStore : public RotStore {
public:
    // directory names the directory to publish in; it is asked at the first
    // registration (and again after a fork), not at construction.
    explicit SharedRotStore(std::function<std::string()> directory);
    ~SharedRotStore() override;

    void Add(RotEntry entry) override;
    std::optional<RotEntry> Remove(DWORD cookie) override;
    bool HasCookie(DWORD cookie) const override;
    std::optional<RotEntry> FindByName(std::u16string_view name) const override;
    std::vector<RotEntry> All() const override;

    // The answer to one request line of the protocol (RotProtocol.h).
    std::string Answer(std::string_view request);

    // The socket this process serves on; "" when not serving.
    std::string SocketPath() const;
    // Removes the socket now, for the exit of the process.
    void StopServing();

private:
    void Publish();  // with mutex_ held
    std::string List() const;
    std::string Describe(std::string_view escapedName) const;
    // SAVE (save set) or PAGES: fields are "<name>\t<argument>", escaped.
    std::string Command(bool save, std::string_view fields) const;

    std::function<std::string()> directory_;
    mutable std::mutex mutex_;
    InProcessRotStore entries_;
    std::unique_ptr<RotServer> server_;
    // Servers inherited from a parent process: without a thread here, kept and
    // never destroyed.
    std::vector<std::unique_ptr<RotServer>> inherited_;
    bool reported_ = false;
};

}  // namespace vantaro
