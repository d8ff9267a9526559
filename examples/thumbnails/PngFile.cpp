/*
 * Builds the whole PNG in memory and writes it in one go, so the output file is opened only after
 * compression has succeeded. The pixels are unpacked into rows of bytes, deflated into one block
 * and wrapped in the chunks that follow the signature.
 */
#include "PngFile.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// PNG integers are big-endian: 320 is written as 00 00 01 40.
void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<unsigned char>(v >> shift));
}

// One chunk: length, type, data, and the CRC of type and data.
void Chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    // Marks the place after the length, because the CRC covers the type and data but not the
    // length.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    Put32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

bool SavePng(const vantaro::TBitmap& Bitmap, const std::string& FileName) {
    if (Bitmap.Empty()) return false;
    const int width = Bitmap.Width(), height = Bitmap.Height();
    // Each row: filter type 0, then R, G, B.
    std::vector<unsigned char> raw;
    // A row 320 pixels wide takes 1 + 3 * 320 = 961 bytes.
    raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const std::uint32_t* row = Bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            // Red sits in bits 16 to 23 of a pixel; the top byte is dropped.
            raw.push_back(static_cast<unsigned char>(row[x] >> 16));
            raw.push_back(static_cast<unsigned char>(row[x] >> 8));
            raw.push_back(static_cast<unsigned char>(row[x]));
        }
    }
    // The worst-case size, so the output buffer cannot be too small. compress2 replaces it with
    // the size really used.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    Put32(header, static_cast<std::uint32_t>(width));
    Put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter choice, not interlaced
    Chunk(file, "IHDR", header);
    Chunk(file, "IDAT", packed);
    Chunk(file, "IEND", {});

    std::FILE* out = std::fopen(FileName.c_str(), "wb");
    if (!out) return false;
    bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // Closing flushes buffered data, so a write error may show only here. It comes first in the
    // test so that the file is closed even after a short write.
    return std::fclose(out) == 0 && written;
}
