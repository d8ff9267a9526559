// The largest picture the player decodes: 4096 × 4096 pixels (16.7 million;
// ultra-high-definition video at 3840 × 2160 is well within it). A decoded
// picture of that size takes 25 MB as I420 and 64 MB as RGB32, and a decoder
// holds a few dozen of them at most, so no file makes the process grow past a
// few hundred megabytes, and no file keeps the caller busy decoding one huge
// image while it is opened. Larger pictures are refused with their own message
// (HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE)), never decoded.
#pragma once

#include <cstdint>

namespace vantaro {

inline constexpr std::int64_t kMaxPicturePixels = 4096LL * 4096LL;

constexpr bool PictureTooLarge(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width * height > kMaxPicturePixels;
}

}  // namespace vantaro
