// The few entry points of FFmpeg's filter library that VideoFilterGraph calls, loaded
// at run time the first time a chain is built.
//
// Why: linking the filter library costs every process about 20 MB of resident memory
// at start-up, while most files never need a filter (LoadedLibrary.h).
//
// Thread-safe: Shared() loads once per process; a loaded library stays loaded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace vantaro {

class FilterLibrary {
public:
    decltype(&avfilter_get_by_name) getByName = nullptr;
    decltype(&avfilter_graph_alloc) graphAlloc = nullptr;
    decltype(&avfilter_graph_free) graphFree = nullptr;
    decltype(&avfilter_graph_create_filter) graphCreateFilter = nullptr;
    decltype(&avfilter_graph_parse_ptr) graphParse = nullptr;
    decltype(&avfilter_graph_config) graphConfig = nullptr;
    decltype(&avfilter_inout_alloc) inoutAlloc = nullptr;
    decltype(&avfilter_inout_free) inoutFree = nullptr;
    decltype(&av_buffersrc_add_frame_flags) sourceAddFrame = nullptr;
    decltype(&av_buffersink_get_frame) sinkGetFrame = nullptr;

    // The library of the process, loaded on the first call. Null when it cannot be
    // loaded: the reason is then logged once, as an error of the media library, and
    // given in `error` on every call.
    static const FilterLibrary* Shared(std::string* error = nullptr);

    // Loads the library by `soname` (a file name the dynamic loader looks up) and
    // resolves every entry point. Null, with the reason in `error`, when the library
    // is missing or lacks one of them.
    static std::unique_ptr<FilterLibrary> Load(const char* soname, std::string* error);

    // The versioned name found at build time ("libavfilter.so.<major>").
    static const char* BuildSoname();
};

}  // namespace vantaro
