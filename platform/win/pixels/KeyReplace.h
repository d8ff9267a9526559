// The colour-key replacement at the heart of the overlay compositor: where a surface
// pixel equals the key exactly, the video pixel is taken; every other pixel is kept.
// Pixels are RGB32 (0xFFRRGGBB in a 32-bit word, as Qt's Format_RGB32 and FFmpeg's
// RGB32 lay them out).
#pragma once

#include "platform/com/Types.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vantaro {

// The RGB32 word for a COLORREF (0x00BBGGRR).
constexpr std::uint32_t Rgb32FromColorRef(COLORREF c) {
    return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
constexpr COLORREF ColorRefFromRgb32(std::uint32_t p) {
    return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
}

// One rectangle of pixels: `surface` is read, `out` written, `video` read where the
// surface holds `key`. Strides are in bytes. `out` may be `surface` (in place). A
// surface stride of 0 repeats one row for every row (a solid part of a window).
void ReplaceKey(const std::uint32_t* surface, std::ptrdiff_t surfaceStride, const std::uint32_t* video,
                std::ptrdiff_t videoStride, std::uint32_t* out, std::ptrdiff_t outStride, int width, int height,
                std::uint32_t key);

}  // namespace vantaro
