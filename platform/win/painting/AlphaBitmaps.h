// Bitmaps that carry alpha: made from 32-bit pixels, loaded from an image file, and
// read back. Such a bitmap is selected and drawn like any other (its alpha is kept
// as it is); what reads it back (a mixer laying it over video) gets the alpha.
// GUI thread only.
#pragma once

#include "platform/win/painting/Gdi.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vantaro {

// A width × height bitmap from `bits`: rows top first, packed, B G R A straight alpha
// (bitCount 32, planes 1 only). 0 for other formats, a non-positive size or null bits.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);

// The picture of an image file (PNG, BMP, ..., with its alpha where it has one);
// 0 when the file cannot be read as an image.
HBITMAP LoadBitmapFromFile(const std::string& path);

// The pixels of the bitmap selected into a memory DC, B G R A straight alpha (an
// RGB32 bitmap reads as opaque). False for a stale DC or one without a bitmap.
bool ReadBitmapPixels(HDC hdc, std::vector<std::uint32_t>& pixels, int& width, int& height);

}  // namespace vantaro
