/*
 * Wraps dlopen and dlsym so that a failure comes back as a readable sentence, and logs such
 * failures through FFmpeg's own logger.
 */
#include "platform/dshow/ffmpeg/LoadedLibrary.h"

extern "C" {
#include <libavutil/log.h>
}

#include <dlfcn.h>

namespace vantaro {

void* OpenLibrary(const char* soname, const char* what, std::string* error) {
    // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, instead of at its
    // first call.
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle && error) {
        const char* why = dlerror();
        *error = std::string("cannot load the ") + what + ": " + (why ? why : soname);
    }
    return handle;
}

void* LibrarySymbol(void* handle, const char* soname, const char* what, const char* name, std::string* error) {
    void* symbol = dlsym(handle, name);
    if (!symbol && error) *error = std::string("the ") + what + " " + soname + " has no " + name;
    return symbol;
}

void LogLoadFailure(const std::string& failure, const char* without) {
    av_log(nullptr, AV_LOG_ERROR, "%s; %s\n", failure.c_str(), without);
}

}  // namespace vantaro
