/*
 * Takes private, zero-filled pages straight from the kernel and hands them back.
 */
#include "MappedAllocator.h"

#include <sys/mman.h>

namespace vantaro::mapped_memory {

void* Map(std::size_t bytes) {
    void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap signals failure with MAP_FAILED, which is not null, while the allocator tests for null.
    return memory == MAP_FAILED ? nullptr : memory;
}

void Unmap(void* memory, std::size_t bytes) { ::munmap(memory, bytes); }

}  // namespace vantaro::mapped_memory
