// The bytes of a saved graph: the one stream of a graph file (GraphFile.h).
// A small versioned little-endian layout with explicit counts and lengths:
//
//   "VGRF", version (u32, 1)
//   filter count (u32), then per filter:
//     class id (16 bytes), name, source file name (empty when none),
//     settings (u32 length + the bytes its IPersistStream::Save wrote)
//   connection count (u32), then per connection, upstream first:
//     output filter (u32 index), output pin id, input filter (u32 index),
//     input pin id, media type: major, sub and format type (16 bytes each),
//     fixed-size and temporal flags (u32 each), sample size (u32),
//     format block (u32 length + bytes)
//
// Strings are a u32 count of UTF-16 units and the units. Decoding checks every
// length against what is left and against the limits below, so any bytes end
// in a description or in a failure naming what is wrong; it never reads past
// the data and never allocates more than the data could fill.
#pragma once

#include "platform/com/HResult.h"
#include "platform/com/Guid.h"
#include "platform/com/Types.h"

#include <string>
#include <vector>

namespace vantaro {

inline constexpr char kGraphFileMagic[4] = {'V', 'G', 'R', 'F'};
inline constexpr DWORD kGraphFileVersion = 1;

inline constexpr DWORD kGraphFileMaxFilters = 256;
inline constexpr DWORD kGraphFileMaxConnections = 1024;
inline constexpr DWORD kGraphFileMaxName = 128;        // filter names and pin ids, UTF-16 units
inline constexpr DWORD kGraphFileMaxPath = 4096;       // source file names, UTF-16 units
inline constexpr DWORD kGraphFileMaxBlock = 1 << 20;   // settings and format blocks, bytes

struct GraphFileFilter {
    CLSID clsid{};
    std::u16string name;
    std::u16string fileName;     // what its IFileSourceFilter reads; empty when none
    std::vector<BYTE> settings;  // empty when it does not persist itself
};

struct GraphFileMediaType {
    GUID majortype{};
    GUID subtype{};
    GUID formattype{};
    bool fixedSizeSamples = true;
    bool temporalCompression = false;
    DWORD sampleSize = 0;
    std::vector<BYTE> format;
};

struct GraphFileConnection {
    DWORD outputFilter = 0;  // index into the filters
    std::u16string outputPin;
    DWORD inputFilter = 0;
    std::u16string inputPin;
    GraphFileMediaType type;
};

struct GraphFileContents {
    std::vector<GraphFileFilter> filters;
    std::vector<GraphFileConnection> connections;
};

// The bytes of contents. E_INVALIDARG (with the reason) when something is over
// a limit or names a filter that is not there, so that nothing is written that
// could not be read back.
HRESULT EncodeGraphFile(const GraphFileContents& contents, std::vector<BYTE>* bytes, std::string* reason);

// VFW_E_INVALID_FILE_FORMAT when the bytes do not start as a graph file,
// VFW_E_INVALID_FILE_VERSION for a version this program does not read, and
// VFW_E_CORRUPT_GRAPH_FILE for anything short, over a limit, out of range or
// left over; *reason says which. *contents is complete only on S_OK.
HRESULT DecodeGraphFile(const BYTE* data, std::size_t size, GraphFileContents* contents, std::string* reason);

}  // namespace vantaro
