// Painting straight onto a window's X window, without the toolkit's back buffer.
//
// The toolkit paints each top-level window into a shared-memory buffer of the
// window's size and hands that to the X server. For a window that suddenly covers a
// whole monitor (the full-screen host form), that buffer is new memory of the
// monitor's size, which both this process and the server touch for the first time
// before the first picture shows. A top-level
// window marked here paints its windows straight onto the screen instead: solid
// parts as X fills, and parts that show overlay video composed a few rows at a time
// in one small buffer that is kept, and put on the window from it. Nothing of the
// window's size is made; the video's frames cost a copy through the X connection
// instead of through shared memory. GUI thread only.
#pragma once

#include "platform/com/Types.h"

#include <QRect>

#include <cstdint>

class QWidget;

namespace vantaro {

// Marks the top-level window `topLevel` (and so every window inside it) to paint
// straight onto the screen, or to go back to the toolkit's buffer. False when it is
// no top-level window of ours, there is no X connection of the usual pixel layout
// or the screen is scaled.
bool SetPaintsDirectly(HWND topLevel, bool on);

// Whether `widget` paints straight onto the screen.
bool PaintsDirectly(const QWidget& widget);

// One paint of a widget that paints directly; sends what is drawn on destruction.
class DirectPainter {
public:
    explicit DirectPainter(const QWidget& widget);
    ~DirectPainter();
    DirectPainter(const DirectPainter&) = delete;
    DirectPainter& operator=(const DirectPainter&) = delete;

    bool Ready() const { return window_ != 0; }
    // Fills `part` (widget coordinates) with one surface pixel.
    void Fill(const QRect& part, std::uint32_t pixel);
    // Puts the overlay video on `part`, a part that shows only the key `key`, straight
    // from the frame's memory where the server reads it (no copy here); false when it
    // cannot (OverlayCompositor::PutFrameDirectly), and the part is to be Put instead.
    bool PutOverlay(const QRect& part, COLORREF key);
    // Puts `part` of a picture on the widget, with overlay video where it holds the
    // key: `rows` points at the part's top-left pixel; `rowStride` 0 means that
    // every row is the same one.
    void Put(const QRect& part, const std::uint32_t* rows, std::ptrdiff_t rowStride);

private:
    const QWidget& widget_;
    std::uint32_t window_ = 0;  // the X window drawn on
    QPoint offset_;             // of the widget in that window
    QPoint screenOrigin_;       // of the widget on the screen
    // Parts go into the shared canvas one below the other, prepared once a paint
    // while they fit.
    std::uint32_t* canvas_ = nullptr;
    int canvasRow_ = 0;
    // What the canvas would need to hold this paint's parts; whether it fell short.
    int neededWidth_ = 0, neededRows_ = 0;
    bool short_ = false;
};

}  // namespace vantaro
