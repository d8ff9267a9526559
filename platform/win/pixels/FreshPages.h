// Fresh memory for large pictures, with its pages in place before it is used.
//
// Memory straight from the system costs one page fault per 4 KiB page on first
// touch, which for a picture of a monitor's size costs more than filling it
// (bench/README.md has the figures). The first switch of a picture to a monitor's size makes several such
// pictures at once. Here the memory is asked for in 2 MiB pages where the kernel
// offers them on request (transparent huge pages in "madvise" mode) and the pages
// are made present in one call, so a fresh picture costs about as much as clearing
// it. Any thread.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace vantaro {

// `bytes` of zeroed, writable memory, or nullptr when the system has none.
void* AllocateFreshPages(std::size_t bytes);
// Gives back memory of AllocateFreshPages with the same `bytes`.
void FreeFreshPages(void* memory, std::size_t bytes);
// Makes the pages of memory someone else allocated (the toolkit's window buffers)
// present and writable in one call; cheap for pages already there.
void PopulatePages(void* memory, std::size_t bytes);

// An allocator for std::vector that takes large blocks from AllocateFreshPages and
// leaves new elements uninitialised: the picture's producer writes every pixel.
template <typename T>
struct FreshPageAllocator {
    using value_type = T;
    static constexpr std::size_t kFreshFrom = 256 * 1024;  // bytes; smaller blocks: operator new

    FreshPageAllocator() = default;
    template <typename U>
    FreshPageAllocator(const FreshPageAllocator<U>&) {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kFreshFrom) return static_cast<T*>(::operator new(bytes));
        void* memory = AllocateFreshPages(bytes);
        if (!memory) throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* p, std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kFreshFrom)
            ::operator delete(p);
        else
            FreeFreshPages(p, bytes);
    }
    template <typename U>
    void construct(U* p) {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <typename U>
    bool operator==(const FreshPageAllocator<U>&) const {
        return true;
    }
};

}  // namespace vantaro
