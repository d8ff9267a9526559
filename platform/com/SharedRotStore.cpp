/*
 * Keeps the registrations in entries_ and lets outside tools query them through a RotServer, which
 * Add starts when none is running. The server's thread calls Answer, which picks the operation
 * from the request's prefix and returns the complete reply. mutex_ guards both the entries and the
 * server, because the table's callers and the serving thread meet here. A fork shows as a server
 * whose owner is not the current process; it is set aside in inherited_, and the child's next Add
 * starts its own.
 */
#include "SharedRotStore.h"

#include "RotDirectory.h"
#include "RotCommandHooks.h"
#include "RotProtocol.h"
#include "RunningObjectDescription.h"
#include "Utf16.h"

#include <cstdio>
#include <unistd.h>

namespace vantaro {

SharedRotStore::SharedRotStore(std::function<std::string()> directory) : directory_(std::move(directory)) {}

// Serving must end first, since its thread calls Answer on this object. The inherited servers are
// released rather than deleted: destroying them would join a thread this process does not have.
SharedRotStore::~SharedRotStore() {
    StopServing();
    for (auto& server : inherited_) server.release();  // see inherited_
}

void SharedRotStore::Add(RotEntry entry) {
    std::lock_guard lock(mutex_);
    // Stored before publishing, so the first client already finds it; a failure to publish leaves
    // the registration intact.
    entries_.Add(std::move(entry));
    Publish();
}

std::optional<RotEntry> SharedRotStore::Remove(DWORD cookie) {
    std::lock_guard lock(mutex_);
    // The server keeps running after the last entry goes; LIST then answers a bare "OK\n".
    return entries_.Remove(cookie);
}

bool SharedRotStore::HasCookie(DWORD cookie) const {
    std::lock_guard lock(mutex_);
    return entries_.HasCookie(cookie);
}

std::optional<RotEntry> SharedRotStore::FindByName(std::u16string_view name) const {
    std::lock_guard lock(mutex_);
    return entries_.FindByName(name);
}

std::vector<RotEntry> SharedRotStore::All() const {
    std::lock_guard lock(mutex_);
    return entries_.All();
}

// The caller holds mutex_. A failed start leaves server_ null, so each later Add tries again, but
// only the first failure is printed.
void SharedRotStore::Publish() {
    if (server_ && server_->Owner() != ::getpid()) {
        // We are a forked child: the parent's socket is not ours to serve.
        server_->ForgetAfterFork();
        inherited_.push_back(std::move(server_));
        // Lets the child report a failure of its own, even if the parent already printed one.
        reported_ = false;
    }
    if (server_) return;
    std::string dir = directory_();
    std::string error = CheckRotDirectory(dir, true);
    if (error.empty()) server_ = RotServer::Start(dir, [this](std::string_view request) { return Answer(request); }, &error);
    if (!server_ && !reported_) {
        std::fprintf(stderr, "vantaro: running graphs cannot be shown to outside tools: %s\n", error.c_str());
        reported_ = true;
    }
}

// Empty also in a forked child that has not yet started its own server.
std::string SharedRotStore::SocketPath() const {
    std::lock_guard lock(mutex_);
    return server_ && server_->Owner() == ::getpid() ? server_->SocketPath() : std::string();
}

void SharedRotStore::StopServing() {
    std::unique_ptr<RotServer> server;
    {
        std::lock_guard lock(mutex_);
        server = std::move(server_);
        if (server && server->Owner() != ::getpid()) {
            server->ForgetAfterFork();
            // The move leaves server null, so the reset below destroys nothing in a forked child.
            inherited_.push_back(std::move(server));
        }
    }
    // Joined unlocked: the serving thread may be waiting for the lock.
    server.reset();
}

// The prefixes end in a space, so a bare "DESCRIBE" is an unknown request. "SAVE g\t/tmp/x"
// reaches Command as "g\t/tmp/x".
std::string SharedRotStore::Answer(std::string_view request) {
    if (request == kRotListRequest) return List();
    if (request.starts_with(kRotDescribeRequest)) return Describe(request.substr(kRotDescribeRequest.size()));
    if (request.starts_with(kRotSaveRequest)) return Command(true, request.substr(kRotSaveRequest.size()));
    if (request.starts_with(kRotPagesRequest)) return Command(false, request.substr(kRotPagesRequest.size()));
    return std::string(kRotError) + "unknown request\n";
}

std::string SharedRotStore::List() const {
    std::string answer(kRotOk);
    for (const RotEntry& entry : All()) {
        // A name that is not valid text cannot be asked for; it is left out.
        if (auto name = Utf16ToUtf8(entry.name)) answer += EscapeRotName(*name) + "\n";
    }
    return answer;
}

std::string SharedRotStore::Describe(std::string_view escapedName) const {
    std::optional<std::string> name = UnescapeRotName(escapedName);
    std::optional<std::u16string> wide = name ? Utf8ToUtf16(*name) : std::nullopt;
    if (!wide) return std::string(kRotError) + "malformed name\n";

    // Held across the object's own Describe, so Remove cannot take the entry away meanwhile.
    std::lock_guard lock(mutex_);
    // Item names are shown without their "!" delimiter; both forms are found.
    std::optional<RotEntry> entry = entries_.FindByName(*wide);
    // The exact name goes first: asking for "g" finds "g" before "!g".
    if (!entry) entry = entries_.FindByName(u"!" + *wide);
    if (!entry) return std::string(kRotError) + std::string(kRotUnknownName) + "\n";
    ComPtr<IRunningObjectDescription> description;
    if (FAILED(QueryInterfaceAs(entry->object.Get(), description.Put())) || !description)
        return std::string(kRotError) + "the object registered under that name cannot describe itself\n";
    std::string text;
    HRESULT hr = description->Describe(&text);
    if (FAILED(hr)) {
        char code[16];
        // Ten characters and the NUL, as in 0x80004005, fit the 16 bytes.
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
        return std::string(kRotError) + "the object failed to describe itself (" + code + ")\n";
    }
    // References taken here are released before the lock, while the entry
    // still holds the object.
    description.Reset();
    entry.reset();
    return std::string(kRotOk) + text;
}

// Unlike Describe, holds mutex_ only for the lookup. The hook waits for the object's owning
// thread, which may itself be blocked on this store, so calling it under the lock could deadlock.
std::string SharedRotStore::Command(bool save, std::string_view fields) const {
    auto split = SplitRotFields(fields);
    std::optional<std::u16string> wide = split ? Utf8ToUtf16(split->first) : std::nullopt;
    if (!wide) return std::string(kRotError) + "malformed request\n";
    const std::string& argument = split->second;
    // A relative path would be resolved against this process's working directory, not the
    // client's.
    if (save && !argument.starts_with('/')) return std::string(kRotError) + "the file name must be an absolute path\n";
    RotCommandHooks hooks = CurrentRotCommandHooks();
    auto& hook = save ? hooks.save : hooks.pages;
    ComPtr<IUnknown> object;
    {
        std::lock_guard lock(mutex_);
        std::optional<RotEntry> entry = entries_.FindByName(*wide);
        if (!entry) entry = entries_.FindByName(u"!" + *wide);
        // An unknown name is reported ahead of a missing hook, so a client asking several
        // processes can tell that this one does not have the object.
        if (!entry) return std::string(kRotError) + std::string(kRotUnknownName) + "\n";
        if (!hook) return std::string(kRotError) + "this program does not " + (save ? "save" : "open pages") + " on request\n";
        object = entry->object;
    }
    // The hook takes the reference over and releases it on the owner's thread.
    std::string error = hook(std::move(object), argument);
    if (!error.empty()) return std::string(kRotError) + error + "\n";
    return std::string(kRotOk);
}

}  // namespace vantaro
