/*
 * Moves 32-bit pixels between plain memory or image files and the table of GDI objects. Both ways
 * in build an ARGB32 image and end in Adopt, which enters it in the table; the way out starts from
 * a memory DC, finds the bitmap selected into it and copies its rows.
 */
#include "platform/win/painting/AlphaBitmaps.h"

#include "platform/win/painting/GdiTable.h"
#include "platform/win/system/GuiThread.h"

#include <cstring>

namespace vantaro {

namespace {

// A 1×1 bitmap object is made and its picture replaced before it enters the table.
HBITMAP Adopt(QImage image) {
    if (!IsGuiThread() || image.isNull()) return nullptr;
    GdiObject bitmap = GdiObject::Bitmap(1, 1);
    bitmap.image = std::move(image);
    return GdiTable::Instance().NewObject(std::move(bitmap));
}

}  // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
    if (width <= 0 || height <= 0 || planes != 1 || bitCount != 32 || !bits) return nullptr;
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull()) return nullptr;  // too large to allocate
    const auto* from = static_cast<const uchar*>(bits);
    // The row offset is widened before multiplying: row 20000 of a bitmap 40000 pixels wide starts
    // at byte 3,200,000,000, beyond an int.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), from + static_cast<std::size_t>(y) * width * 4, static_cast<std::size_t>(width) * 4);
    return Adopt(std::move(image));
}

HBITMAP LoadBitmapFromFile(const std::string& path) {
    QImage image(QString::fromStdString(path));
    if (image.isNull()) return nullptr;
    return Adopt(image.convertToFormat(QImage::Format_ARGB32));
}

bool ReadBitmapPixels(HDC hdc, std::vector<std::uint32_t>& pixels, int& width, int& height) {
    if (!IsGuiThread()) return false;
    GdiTable& table = GdiTable::Instance();
    DeviceContext* dc = table.FindDC(hdc);
    if (!dc || dc->kind != DeviceContext::Kind::Memory) return false;
    GdiObject* bitmap = table.FindObject(dc->bitmap);
    // Up to here a false return leaves `pixels`, `width` and `height` as the caller had them.
    if (!bitmap || bitmap->kind != GdiObject::Kind::Bitmap || bitmap->image.isNull()) return false;
    const QImage image = bitmap->image.convertToFormat(QImage::Format_ARGB32);
    width = image.width();
    height = image.height();
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * width, image.constScanLine(y),
                    static_cast<std::size_t>(width) * 4);
    return true;
}

}  // namespace vantaro
