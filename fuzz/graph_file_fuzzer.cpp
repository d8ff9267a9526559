// The graph file decoder (the one stream of a saved graph): any bytes end in a
// description of a graph or in a failure that says the file is not a graph
// file, of another version or damaged; never a crash, a read past the data or
// unbounded memory. What decodes encodes again to the same bytes.
#include "platform/dshow/graph/GraphFileFormat.h"
#include "platform/dshow/interfaces/Errors.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace vantaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GraphFileContents contents;
    std::string reason;
    HRESULT hr = DecodeGraphFile(data, size, &contents, &reason);
    if (FAILED(hr)) {
        if (hr != VFW_E_INVALID_FILE_FORMAT && hr != VFW_E_INVALID_FILE_VERSION && hr != VFW_E_CORRUPT_GRAPH_FILE)
            std::abort();
        if (reason.empty()) std::abort();
        return 0;
    }
    std::vector<BYTE> again;
    if (FAILED(EncodeGraphFile(contents, &again, &reason))) std::abort();
    if (again.size() != size || std::memcmp(again.data(), data, size) != 0) std::abort();
    return 0;
}
