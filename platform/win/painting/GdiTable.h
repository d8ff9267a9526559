// The live device contexts and drawing objects behind HDC and HGDIOBJ handles, issued
// from a counter that never repeats. GUI thread only.
#pragma once

#include "platform/win/painting/DeviceContext.h"
#include "platform/win/painting/GdiObject.h"

#include <QImage>

#include <cstdint>
#include <map>
#include <memory>

namespace vantaro {

class GdiTable {
public:
    static GdiTable& Instance();

    // `clip` null: the whole client area.
    HDC NewWindowDC(HWND hwnd, const QRegion* clip);
    HDC NewMemoryDC();
    HDC NewScreenDC();
    DeviceContext* FindDC(HDC hdc);
    BOOL DeleteDC(HDC hdc);

    HGDIOBJ NewObject(GdiObject object);
    GdiObject* FindObject(HGDIOBJ handle);
    BOOL DeleteObject(HGDIOBJ handle);
    HGDIOBJ Select(HDC hdc, HGDIOBJ handle);

    // The image a DC draws into (null for screen DCs and stale windows).
    QImage* Target(const DeviceContext& dc);
    // After drawing `area` (DC coordinates) through `dc`: shows window surfaces.
    void Drawn(const DeviceContext& dc, const QRect& area);

private:
    GdiTable();
    std::uintptr_t NextKey() { return next_++; }

    std::map<std::uintptr_t, std::unique_ptr<DeviceContext>> dcs_;
    std::map<std::uintptr_t, std::unique_ptr<GdiObject>> objects_;
    std::uintptr_t next_ = 0x20000;
    HGDIOBJ stockBitmap_ = nullptr;
    HGDIOBJ stockBrush_ = nullptr;
};

}  // namespace vantaro
