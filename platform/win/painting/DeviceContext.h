// A device context: where drawing goes (a window's retained surface, a memory DC's
// selected bitmap, or nowhere for the screen), with its clip and selected objects.
#pragma once

#include "platform/win/painting/Gdi.h"

#include <QRegion>

namespace vantaro {

class DeviceContext {
public:
    enum class Kind { Window, Memory, Screen };

    Kind kind = Kind::Screen;
    HWND window = nullptr;      // Window
    HGDIOBJ bitmap = nullptr;   // Memory: the selected bitmap
    HGDIOBJ brush = nullptr;    // the selected brush
    bool clipped = false;       // drawing limited to `clip`
    QRegion clip;
};

}  // namespace vantaro
