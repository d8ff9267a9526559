#include "platform/dshow/ffmpeg/FilterLibrary.h"

extern "C" {
#include <libavutil/log.h>
}

#include <dlfcn.h>

#include <mutex>

#ifndef VANTARO_AVFILTER_SONAME
#error "VANTARO_AVFILTER_SONAME: the filter library's versioned name, set by the build"
#endif

namespace vantaro {

namespace {

template <typename Function>
bool Resolve(void* handle, const char* soname, const char* name, Function* out, std::string* error) {
    *out = reinterpret_cast<Function>(dlsym(handle, name));
    if (*out) return true;
    if (error) *error = std::string("the video filter library ") + soname + " has no " + name;
    return false;
}

}  // namespace

const char* FilterLibrary::BuildSoname() { return VANTARO_AVFILTER_SONAME; }

std::unique_ptr<FilterLibrary> FilterLibrary::Load(const char* soname, std::string* error) {
    // Its own symbols stay out of the global look-up, and it is never unloaded: FFmpeg's
    // libraries keep state that outlives any one user.
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        const char* why = dlerror();
        if (error) *error = std::string("cannot load the video filter library: ") + (why ? why : soname);
        return nullptr;
    }
    auto lib = std::make_unique<FilterLibrary>();
    const bool ok = Resolve(handle, soname, "avfilter_get_by_name", &lib->getByName, error) &&
                    Resolve(handle, soname, "avfilter_graph_alloc", &lib->graphAlloc, error) &&
                    Resolve(handle, soname, "avfilter_graph_free", &lib->graphFree, error) &&
                    Resolve(handle, soname, "avfilter_graph_create_filter", &lib->graphCreateFilter, error) &&
                    Resolve(handle, soname, "avfilter_graph_parse_ptr", &lib->graphParse, error) &&
                    Resolve(handle, soname, "avfilter_graph_config", &lib->graphConfig, error) &&
                    Resolve(handle, soname, "avfilter_inout_alloc", &lib->inoutAlloc, error) &&
                    Resolve(handle, soname, "avfilter_inout_free", &lib->inoutFree, error) &&
                    Resolve(handle, soname, "av_buffersrc_add_frame_flags", &lib->sourceAddFrame, error) &&
                    Resolve(handle, soname, "av_buffersink_get_frame", &lib->sinkGetFrame, error);
    if (!ok) return nullptr;
    return lib;
}

const FilterLibrary* FilterLibrary::Shared(std::string* error) {
    static std::once_flag once;
    static std::unique_ptr<FilterLibrary> shared;
    static std::string failure;
    std::call_once(once, [] {
        shared = Load(BuildSoname(), &failure);
        if (!shared) av_log(nullptr, AV_LOG_ERROR, "%s; pictures that need filtering are not shown\n", failure.c_str());
    });
    if (!shared && error) *error = failure;
    return shared.get();
}

}  // namespace vantaro
