/*
 * Merges two pictures row by row, taking the video's pixel wherever the surface holds the key.
 */
#include "KeyReplace.h"

namespace vantaro {

namespace {

// Strides count bytes, so the step to row y is made on a byte pointer.
template <typename T>
T* Row(T* base, std::ptrdiff_t stride, int y) {
    using Byte = std::conditional_t<std::is_const_v<T>, const unsigned char, unsigned char>;
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(base) + stride * y);
}

}  // namespace

void ReplaceKey(const std::uint32_t* surface, std::ptrdiff_t surfaceStride, const std::uint32_t* video,
                std::ptrdiff_t videoStride, std::uint32_t* out, std::ptrdiff_t outStride, int width, int height,
                std::uint32_t key) {
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* s = Row(surface, surfaceStride, y);
        const std::uint32_t* v = Row(video, videoStride, y);
        std::uint32_t* o = Row(out, outStride, y);
        for (int x = 0; x < width; ++x) {
            // Read before o[x] is written, so out may be the surface itself; all 32 bits must
            // equal the key.
            std::uint32_t p = s[x];
            // Branch-free select so that the compiler vectorises the row.
            o[x] = p == key ? (v[x] | 0xFF000000u) : p;
        }
    }
}

}  // namespace vantaro
