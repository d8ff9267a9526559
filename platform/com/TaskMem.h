// The shared allocator for memory handed across interfaces: strings and media
// type blocks that one side allocates and the other frees. Both sides use this
// pair, never new/delete or malloc/free directly.
#pragma once

#include "Types.h"

#include <cstddef>
#include <string_view>

namespace vantaro {

// Returns nullptr when the memory cannot be had. A zero size gives a valid,
// freeable block.
void* CoTaskMemAlloc(std::size_t cb);

// Frees a block from CoTaskMemAlloc; nullptr is ignored.
void CoTaskMemFree(void* pv);

// A NUL-terminated copy of text in task memory, for string out parameters
// (display names, pin ids, stream names). nullptr when out of memory.
LPWSTR CoTaskMemDupString(std::u16string_view text);

}  // namespace vantaro
