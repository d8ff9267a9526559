// The text form-resource reader: any text parses into an object tree or raises
// EParserError naming the line; no other exception, crash, hang or unbounded
// recursion.
#include "platform/vcl/ResourceParser.h"
#include "platform/vcl/StreamErrors.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace vantaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        TResourceObject root = TResourceParser::Parse(text, "fuzz resource");
        (void)root;
    } catch (const EParserError& e) {
        if (e.Line() < 1) std::abort();
    }
    return 0;
}
