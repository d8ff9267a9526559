/*
 * Keeps the contexts and drawing objects behind the handles in two maps keyed from one counter, so
 * a context's handle never finds an object, nor the reverse. A context names its bitmap and brush
 * by handle, and Select counts the uses on each object so that one in use is not freed. Target
 * turns a context into the image to draw on, and Drawn has to follow the drawing so that a window
 * learns of it.
 */
#include "platform/win/painting/GdiTable.h"

#include "platform/win/painting/WindowSurface.h"

namespace vantaro {

GdiTable& GdiTable::Instance() {
    static GdiTable table;
    return table;
}

GdiTable::GdiTable() {
    // New contexts start out with these two, so the first Select has a handle to return and a
    // memory context has an image from the start.
    GdiObject bitmap = GdiObject::Bitmap(1, 1);
    bitmap.stock = true;
    stockBitmap_ = NewObject(std::move(bitmap));
    GdiObject brush = GdiObject::Brush(RGB(255, 255, 255));
    brush.stock = true;
    stockBrush_ = NewObject(std::move(brush));
}

HDC GdiTable::NewWindowDC(HWND hwnd, const QRegion* clip) {
    auto dc = std::make_unique<DeviceContext>();
    dc->kind = DeviceContext::Kind::Window;
    dc->window = hwnd;
    // An empty region is still a clip, one that lets nothing through; only a null pointer means
    // unclipped.
    dc->clipped = clip != nullptr;
    if (clip) dc->clip = *clip;
    dc->brush = stockBrush_;
    std::uintptr_t key = NextKey();
    dcs_.emplace(key, std::move(dc));
    return reinterpret_cast<HDC>(key);
}

HDC GdiTable::NewMemoryDC() {
    auto dc = std::make_unique<DeviceContext>();
    dc->kind = DeviceContext::Kind::Memory;
    dc->bitmap = stockBitmap_;
    dc->brush = stockBrush_;
    std::uintptr_t key = NextKey();
    dcs_.emplace(key, std::move(dc));
    return reinterpret_cast<HDC>(key);
}

HDC GdiTable::NewScreenDC() {
    auto dc = std::make_unique<DeviceContext>();
    dc->kind = DeviceContext::Kind::Screen;
    dc->brush = stockBrush_;
    std::uintptr_t key = NextKey();
    dcs_.emplace(key, std::move(dc));
    return reinterpret_cast<HDC>(key);
}

DeviceContext* GdiTable::FindDC(HDC hdc) {
    auto it = dcs_.find(reinterpret_cast<std::uintptr_t>(hdc));
    return it == dcs_.end() ? nullptr : it->second.get();
}

BOOL GdiTable::DeleteDC(HDC hdc) {
    auto it = dcs_.find(reinterpret_cast<std::uintptr_t>(hdc));
    if (it == dcs_.end()) return FALSE;
    // Ends the context's hold on its objects, so that they can be deleted afterwards.
    for (HGDIOBJ held : {it->second->bitmap, it->second->brush})
        if (GdiObject* object = FindObject(held)) --object->selections;
    dcs_.erase(it);
    return TRUE;
}

HGDIOBJ GdiTable::NewObject(GdiObject object) {
    std::uintptr_t key = NextKey();
    objects_.emplace(key, std::make_unique<GdiObject>(std::move(object)));
    return reinterpret_cast<HGDIOBJ>(key);
}

GdiObject* GdiTable::FindObject(HGDIOBJ handle) {
    auto it = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == objects_.end() ? nullptr : it->second.get();
}

BOOL GdiTable::DeleteObject(HGDIOBJ handle) {
    auto it = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == objects_.end()) return FALSE;
    // Stock objects are answered before the count is looked at, since new contexts take them
    // without raising it. Nothing is freed.
    if (it->second->stock) return TRUE;
    if (it->second->selections > 0) return FALSE;
    objects_.erase(it);
    return TRUE;
}

HGDIOBJ GdiTable::Select(HDC hdc, HGDIOBJ handle) {
    DeviceContext* dc = FindDC(hdc);
    GdiObject* object = FindObject(handle);
    if (!dc || !object) return nullptr;
    HGDIOBJ* slot = nullptr;
    if (object->kind == GdiObject::Kind::Brush) {
        slot = &dc->brush;
    } else {
        // Other contexts have no bitmap of their own to exchange: a window's is its surface.
        if (dc->kind != DeviceContext::Kind::Memory) return nullptr;
        slot = &dc->bitmap;
    }
    HGDIOBJ previous = *slot;
    if (previous == handle) return previous;
    // If A is replaced by B, A goes from 1 to 0 and can be deleted, while B goes from 0 to 1 and
    // cannot.
    if (GdiObject* old = FindObject(previous)) --old->selections;
    ++object->selections;
    *slot = handle;
    return previous;
}

QImage* GdiTable::Target(const DeviceContext& dc) {
    switch (dc.kind) {
    case DeviceContext::Kind::Window: {
        // The window is looked up each time, so a context that outlives its window finds no image.
        WindowSurface* record = FindWindowSurface(dc.window);
        return record && record->IsHost() ? &record->Surface() : nullptr;
    }
    case DeviceContext::Kind::Memory: {
        GdiObject* bitmap = FindObject(dc.bitmap);
        return bitmap ? &bitmap->image : nullptr;
    }
    case DeviceContext::Kind::Screen:
        return nullptr;
    }
    return nullptr;
}

void GdiTable::Drawn(const DeviceContext& dc, const QRect& area) {
    if (dc.kind != DeviceContext::Kind::Window) return;
    if (WindowSurface* record = FindWindowSurface(dc.window)) record->SurfaceChanged(area);
}

}  // namespace vantaro
