// Overlay video on the desktop: while the root window's background is a plain
// colour that an overlay surface uses as its key, the video of that surface shows
// on the desktop wherever no window covers it.
//
// The compositor tells this target which screen areas changed; it composes them as
// the desktop looks (the plain colour, key pixels replaced by video) and draws them
// onto the root window with a GC that clips by child windows, so nothing is ever
// drawn over a window; the pixels go through shared memory (MIT-SHM) where the
// server offers it. Parts of the desktop that windows uncover (X Expose events
// on the root) are drawn again at once, not left in the key colour until the next
// frame. GUI thread only.
#pragma once

#include "OverlayCompositor.h"

#include <memory>
#include <optional>

namespace vantaro {

class DesktopOverlay : public OverlayTarget {
public:
    static DesktopOverlay& Instance();

    // The root's plain background colour (nullopt: a picture, nothing to key).
    void SetPlainColour(std::optional<COLORREF> colour);
    void OverlayChanged(const RECT& screenArea) override;

    // Frames drawn onto the desktop so far (tests and benchmarks).
    unsigned long long DrawCount() const { return draws_; }

private:
    DesktopOverlay() = default;
    void Draw(const RECT& screenArea);
    class ExposeFilter;
    class Canvas;

    std::optional<COLORREF> colour_;
    bool registered_ = false;
    unsigned long long draws_ = 0;
    std::unique_ptr<ExposeFilter> filter_;
    std::unique_ptr<Canvas> canvas_;
    void* gc_ = nullptr;  // the root's GC, clipping by child windows
};

}  // namespace vantaro
