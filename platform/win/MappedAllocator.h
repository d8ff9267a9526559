// An allocator for picture-sized arrays: blocks of a quarter megabyte and more are
// mapped from the system and unmapped when freed, so a window-sized picture that
// goes returns its memory at once instead of staying in the allocator's free lists
// (which keep freed blocks of a size they have seen before). Smaller blocks come from
// the usual allocator.
#pragma once

#include <cstddef>
#include <new>

namespace vantaro {

namespace mapped_memory {
constexpr std::size_t kSmallestMapped = 256 * 1024;
// Null when the system has no memory to give.
void* Map(std::size_t bytes);
void Unmap(void* memory, std::size_t bytes);
}  // namespace mapped_memory

template <typename T>
struct MappedAllocator {
    using value_type = T;

    MappedAllocator() = default;
    template <typename U>
    MappedAllocator(const MappedAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < mapped_memory::kSmallestMapped) return static_cast<T*>(::operator new(bytes));
        void* memory = mapped_memory::Map(bytes);
        if (!memory) throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < mapped_memory::kSmallestMapped) {
            ::operator delete(p);
            return;
        }
        mapped_memory::Unmap(p, bytes);
    }

    template <typename U>
    bool operator==(const MappedAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace vantaro
