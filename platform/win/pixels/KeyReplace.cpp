#include "platform/win/pixels/KeyReplace.h"

#include <algorithm>
#include <cstring>

namespace vantaro {

namespace {

template <typename T>
T* Row(T* base, std::ptrdiff_t stride, int y) {
    using Byte = std::conditional_t<std::is_const_v<T>, const unsigned char, unsigned char>;
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(base) + stride * y);
}

}  // namespace

void ReplaceKey(const std::uint32_t* surface, std::ptrdiff_t surfaceStride, const std::uint32_t* video,
                std::ptrdiff_t videoStride, std::uint32_t* out, std::ptrdiff_t outStride, int width, int height,
                std::uint32_t key) {
    if (surfaceStride == 0 && width > 0) {
        // One row for all (a part in one colour): when it is the key all along, every
        // pixel is video, and when it holds no key, none is; neither needs a compare.
        const bool keyed = surface[0] == key;
        if (std::all_of(surface, surface + width, [&](std::uint32_t p) { return (p == key) == keyed; })) {
            for (int y = 0; y < height; ++y) {
                std::uint32_t* o = Row(out, outStride, y);
                if (!keyed) {
                    if (o != surface) std::memmove(o, surface, static_cast<std::size_t>(width) * 4);
                    continue;
                }
                const std::uint32_t* v = Row(video, videoStride, y);
                for (int x = 0; x < width; ++x) o[x] = v[x] | 0xFF000000u;
            }
            return;
        }
    }
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* s = Row(surface, surfaceStride, y);
        const std::uint32_t* v = Row(video, videoStride, y);
        std::uint32_t* o = Row(out, outStride, y);
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = s[x];
            // Branch-free select so that the compiler vectorises the row.
            o[x] = p == key ? (v[x] | 0xFF000000u) : p;
        }
    }
}

}  // namespace vantaro
