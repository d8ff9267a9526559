/*
 * Implements the handle-based drawing calls on top of GdiTable, which owns the contexts and
 * objects behind the handles. A call looks its handles up afresh and turns a miss into null,
 * FALSE, 0 or CLR_INVALID, so no pointer is kept from one call to the next. Drawing goes onto the
 * QImage that GdiTable::Target gives for the context and is then reported through GdiTable::Drawn,
 * which lets a window show it. Solid fills of a window may skip the image and be kept as
 * rectangles instead.
 */
#include "platform/win/painting/Gdi.h"

#include "platform/win/loop/Gui.h"
#include "platform/win/painting/GdiPainter.h"
#include "platform/win/painting/GdiTable.h"
#include "platform/win/painting/WindowSurface.h"
#include "platform/win/handles/WindowTable.h"

#include <QPainter>

namespace vantaro {

namespace {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The table has no lock of its own, so other threads get null here and their calls fail just as
// they do for a stale handle.
GdiTable* Table() { return IsGuiThread() ? &GdiTable::Instance() : nullptr; }

}  // namespace

HDC GetDC(HWND hwnd) {
    GdiTable* table = Table();
    if (!table) return nullptr;
    if (!hwnd || hwnd == WindowTable::Instance().Desktop()) return table->NewScreenDC();
    WindowRecord* record = FindWindowRecord(hwnd);
    // Target gives an image only for host windows, so a context for another window could draw
    // nowhere.
    if (!record || !record->IsHost()) return nullptr;
    return table->NewWindowDC(hwnd, nullptr);
}

// GetDC makes a new context each time, so releasing one destroys it. The window is not compared,
// and a second release of the same handle returns 0.
int ReleaseDC(HWND, HDC hdc) {
    GdiTable* table = Table();
    return table && table->DeleteDC(hdc) ? 1 : 0;
}

HDC CreateCompatibleDC(HDC) {
    GdiTable* table = Table();
    return table ? table->NewMemoryDC() : nullptr;
}

BOOL DeleteDC(HDC hdc) {
    GdiTable* table = Table();
    return table ? table->DeleteDC(hdc) : FALSE;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    GdiTable* table = Table();
    if (!table || width <= 0 || height <= 0) return nullptr;
    GdiObject bitmap = GdiObject::Bitmap(width, height);
    if (bitmap.image.isNull()) return nullptr;  // too large to allocate
    return table->NewObject(std::move(bitmap));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    GdiTable* table = Table();
    // Only the three colour bytes are stored: 0xFF0000FF becomes 0x000000FF, pure red.
    return table ? table->NewObject(GdiObject::Brush(colour & 0x00FFFFFF)) : nullptr;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    GdiTable* table = Table();
    return table ? table->Select(hdc, object) : nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
    GdiTable* table = Table();
    return table ? table->DeleteObject(object) : FALSE;
}

namespace {

// Draws through the DC's clip; `changed` (empty: all) is what the drawing may touch.
BOOL DrawOnDC(HDC hdc, QRect changed, const std::function<void(QPainter&)>& draw) {
    GdiTable* table = Table();
    DeviceContext* dc = table ? table->FindDC(hdc) : nullptr;
    QImage* target = dc ? table->Target(*dc) : nullptr;
    if (!target || target->isNull()) return FALSE;
    {
        // The painter has its own block so that it has finished with the image before Drawn
        // reports the change.
        QPainter painter(target);
        if (dc->clipped) painter.setClipRegion(dc->clip);
        draw(painter);
    }
    // The reported area is the clip's bounding box, or the whole image, cut down to `changed`. A
    // clip bounded by (0,0) 100×50 and a change at (80,40) of 40×40 report (80,40) 20×10.
    QRect area = dc->clipped ? dc->clip.boundingRect() : target->rect();
    if (!changed.isEmpty()) area = area.intersected(changed);
    table->Drawn(*dc, area);
    return TRUE;
}

}  // namespace

BOOL PaintOnDC(HDC hdc, const std::function<void(QPainter&)>& draw) { return DrawOnDC(hdc, QRect(), draw); }

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    GdiTable* table = Table();
    GdiObject* object = table ? table->FindObject(brush) : nullptr;
    if (!rect || !object || object->kind != GdiObject::Kind::Brush) return 0;
    QRect area(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    // An empty or inverted rectangle counts as filled, and no surface is made for it.
    if (area.isEmpty()) return 1;
    QColor colour = ToQColor(object->colour);
    DeviceContext* dc = table->FindDC(hdc);
    if (dc && dc->kind == DeviceContext::Kind::Screen) return 1;  // nothing to draw into
    // A fill is kept as one plain rectangle, which could not express a clip region, so clipped
    // contexts draw into the image below.
    if (dc && dc->kind == DeviceContext::Kind::Window && !dc->clipped) {
        // A window without a surface keeps a solid fill as it is (a few of them).
        WindowSurface* record = FindWindowSurface(dc->window);
        if (record && record->TakeSolidFill(area, object->colour)) return 1;
    }
    BOOL drawn = DrawOnDC(hdc, area, [&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(area, colour);
    });
    return drawn ? 1 : 0;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
    GdiTable* table = Table();
    if (!table || rop != SRCCOPY || width <= 0 || height <= 0) return FALSE;
    DeviceContext* source = table->FindDC(src);
    QImage* from = source ? table->Target(*source) : nullptr;
    if (!from) return FALSE;
    DeviceContext* destination = table->FindDC(dst);
    // Images are compared, not handles, because two contexts can share one image, as two GetDC
    // results for the same window do.
    const bool sameSurface = destination && table->Target(*destination) == from;
    // Within one surface the source is copied first, since the areas may overlap;
    // from another it is drawn directly.
    const QImage part = sameSurface ? from->copy(xSrc, ySrc, width, height) : QImage();
    return DrawOnDC(dst, QRect(x, y, width, height), [&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        if (sameSurface)
            p.drawImage(x, y, part);
        else
            p.drawImage(QPoint(x, y), *from, QRect(xSrc, ySrc, width, height));
    });
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    GdiTable* table = Table();
    DeviceContext* dc = table ? table->FindDC(hdc) : nullptr;
    QImage* image = dc ? table->Target(*dc) : nullptr;
    // Reading ignores the clip, unlike SetPixel.
    if (!image || !image->valid(x, y)) return CLR_INVALID;
    QRgb p = image->pixel(x, y);
    return RGB(static_cast<BYTE>(qRed(p)), static_cast<BYTE>(qGreen(p)), static_cast<BYTE>(qBlue(p)));
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
    GdiTable* table = Table();
    DeviceContext* dc = table ? table->FindDC(hdc) : nullptr;
    QImage* image = dc ? table->Target(*dc) : nullptr;
    // The pixel is written without a QPainter, so the clip has to be tested by hand.
    if (!image || !image->valid(x, y) || (dc->clipped && !dc->clip.contains(QPoint(x, y))))
        return CLR_INVALID;
    image->setPixel(x, y, qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    table->Drawn(*dc, QRect(x, y, 1, 1));
    // With the top byte cleared, a successful result can never equal CLR_INVALID.
    return colour & 0x00FFFFFF;
}

}  // namespace vantaro
