// Opening one of FFmpeg's libraries at run time, for the parts that only some uses
// need (the video filters, the capture devices).
//
// Why: each of those libraries pulls in dozens more at start-up (speech voices,
// sound servers, GL), which costs every process resident memory and start-up time
// while plain playback never calls them. The library's versioned name is the one
// found at build time, so the functions match the headers compiled against. A
// loaded library stays loaded: FFmpeg keeps state in it that outlives any one user.
#pragma once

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

}  // namespace vantaro
