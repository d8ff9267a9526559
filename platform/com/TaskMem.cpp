/*
 * Serves task memory from the C heap.
 */
#include "TaskMem.h"

#include <cstdlib>
#include <cstring>

namespace vantaro {

void* CoTaskMemAlloc(std::size_t cb) { return std::malloc(cb == 0 ? 1 : cb); }

void CoTaskMemFree(void* pv) { std::free(pv); }

LPWSTR CoTaskMemDupString(std::u16string_view text) {
    auto* out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
    if (!out) return nullptr;
    // Skipped for empty text, whose data pointer may be null; the block then holds just the
    // terminator.
    if (!text.empty()) std::memcpy(out, text.data(), text.size() * sizeof(WCHAR));
    out[text.size()] = u'\0';
    return out;
}

}  // namespace vantaro
