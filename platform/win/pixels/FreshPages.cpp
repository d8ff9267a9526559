#include "platform/win/pixels/FreshPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace vantaro {

namespace {

constexpr std::size_t kHugePage = 2u * 1024 * 1024;

}  // namespace

void* AllocateFreshPages(std::size_t bytes) {
    if (bytes == 0) return nullptr;
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return nullptr;
    // Only whole 2 MiB pages inside the block take huge pages: the tail stays in
    // small pages, so no more memory is resident than the picture uses.
    const auto start = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t hugeBegin = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t hugeEnd = (start + bytes) & ~(kHugePage - 1);
    if (hugeEnd > hugeBegin)
        (void)madvise(reinterpret_cast<void*>(hugeBegin), hugeEnd - hugeBegin, MADV_HUGEPAGE);
    // Advice only: where the kernel has neither, the pages still come on first touch.
#ifdef MADV_POPULATE_WRITE
    (void)madvise(memory, bytes, MADV_POPULATE_WRITE);
#endif
    return memory;
}

void FreeFreshPages(void* memory, std::size_t bytes) {
    if (memory) munmap(memory, bytes);
}

void PopulatePages(void* memory, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    if (!memory || bytes == 0) return;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(memory) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(memory) + bytes;
    (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)memory;
    (void)bytes;
#endif
}

}  // namespace vantaro
