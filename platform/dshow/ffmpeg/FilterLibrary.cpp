/*
 * Opens the video filter library at run time and collects its entry points in a table of function
 * pointers. Load gives a complete table or null, so a caller holding a table need not test single
 * pointers. Shared provides the one table for the process.
 */
#include "platform/dshow/ffmpeg/FilterLibrary.h"

#include "platform/dshow/ffmpeg/LoadedLibrary.h"

#ifndef VANTARO_AVFILTER_SONAME
#error "VANTARO_AVFILTER_SONAME: the filter library's versioned name, set by the build"
#endif

namespace vantaro {

namespace {

constexpr const char* kWhat = "video filter library";

}  // namespace

const char* FilterLibrary::BuildSoname() { return VANTARO_AVFILTER_SONAME; }

std::unique_ptr<FilterLibrary> FilterLibrary::Load(const char* soname, std::string* error) {
    void* handle = OpenLibrary(soname, kWhat, error);
    if (!handle) return nullptr;
    auto lib = std::make_unique<FilterLibrary>();
    // `out` takes the type of each member, which the header declares from the library's own
    // prototypes, so the members need no casts here.
    auto resolve = [&](const char* name, auto* out) { return ResolveSymbol(handle, soname, kWhat, name, out, error); };
    // Evaluation stops at the first symbol that fails, leaving `error` to describe that one.
    const bool ok = resolve("avfilter_get_by_name", &lib->getByName) &&
                    resolve("avfilter_graph_alloc", &lib->graphAlloc) &&
                    resolve("avfilter_graph_free", &lib->graphFree) &&
                    resolve("avfilter_graph_create_filter", &lib->graphCreateFilter) &&
                    resolve("avfilter_graph_parse_ptr", &lib->graphParse) &&
                    resolve("avfilter_graph_config", &lib->graphConfig) &&
                    resolve("avfilter_inout_alloc", &lib->inoutAlloc) &&
                    resolve("avfilter_inout_free", &lib->inoutFree) &&
                    resolve("av_buffersrc_add_frame_flags", &lib->sourceAddFrame) &&
                    resolve("av_buffersink_get_frame", &lib->sinkGetFrame);
    if (!ok) return nullptr;
    return lib;
}

const FilterLibrary* FilterLibrary::Shared(std::string* error) {
    // Unlike DeviceLibrary, no setup function is passed: nothing is registered before the entry
    // points are used.
    return LoadOnce<FilterLibrary>(error, "pictures that need filtering are not shown");
}

}  // namespace vantaro
