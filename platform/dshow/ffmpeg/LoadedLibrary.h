// Opening one of FFmpeg's libraries at run time, for the parts that only some uses
// need (the video filters, the capture devices).
//
// Why: each of those libraries pulls in dozens more at start-up (speech voices,
// sound servers, GL), which costs every process resident memory and start-up time
// while plain playback never calls them. The library's versioned name is the one
// found at build time, so the functions match the headers compiled against. A
// loaded library stays loaded: FFmpeg keeps state in it that outlives any one user.
#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace vantaro {

// Opens `soname` (a file name the dynamic loader looks up) with its symbols kept out
// of the global look-up. Null, with "cannot load the <what>: <why>" in `error`.
void* OpenLibrary(const char* soname, const char* what, std::string* error);

// The address of `name` in `handle`, or null with "the <what> <soname> has no <name>"
// in `error`.
void* LibrarySymbol(void* handle, const char* soname, const char* what, const char* name, std::string* error);

template <typename Function>
bool ResolveSymbol(void* handle, const char* soname, const char* what, const char* name, Function* out,
                   std::string* error) {
    *out = reinterpret_cast<Function>(LibrarySymbol(handle, soname, what, name, error));
    return *out != nullptr;
}

// Logs, as an error of the media library, why a library could not be loaded and what
// cannot be done `without` it.
void LogLoadFailure(const std::string& failure, const char* without);

// The process's one `Library` (a class with static Load(soname, error) and
// BuildSoname()), loaded on the first call and then given to `prepare`. When it
// cannot be loaded the reason is logged once and given in `error` on every call.
// Thread-safe.

template <typename Library>
const Library* LoadOnce(std::string* error, const char* without, void (*prepare)(const Library&) = nullptr) {
    static std::once_flag once;
    static std::unique_ptr<Library> shared;
    static std::string failure;
    std::call_once(once, [without, prepare] {
        shared = Library::Load(Library::BuildSoname(), &failure);
        if (!shared)
            LogLoadFailure(failure, without);
        else if (prepare)
            prepare(*shared);
    });
    if (!shared && error) *error = failure;
    return shared.get();
}

}  // namespace vantaro
