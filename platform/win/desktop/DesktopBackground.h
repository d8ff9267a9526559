// The desktop's background: the X root window's own background, which the server
// shows wherever no window covers the desktop.
//
// The desktop colour (COLOR_BACKGROUND) and the wallpaper value of the registry
// ("\Control Panel\Desktop" "WallPaper") decide it: a wallpaper path that names a
// readable image puts that image, scaled to each monitor, on the colour; an empty
// or missing value, or an unreadable image, leaves the plain colour. A wallpaper is
// published the way X wallpaper tools publish a root background: the pixmap is
// kept by a connection closed with RetainPermanent and named by the root
// properties _XROOTPMAP_ID and ESETROOT_PMAP_ID, so that other programs (pseudo-
// transparent terminals, compositors) see it; our previous one is freed then.
//
// A background another program set (a published pixmap that is not ours) is never
// freed here; Capture/PutBack keep it so that it can be put back exactly.
// GUI thread only; nothing happens off X11.
#pragma once

#include "platform/com/Types.h"

#include <optional>
#include <string>

namespace vantaro {

class DesktopBackground {
public:
    static DesktopBackground& Instance();

    // The root's plain background colour as the server holds it now, whoever set it
    // and whatever windows (a desktop environment's desktop window) lie over it; nullopt
    // when a wallpaper is published (the colour is then the one beneath the picture)
    // or there is no X server. The server is asked each time (one round trip), so it
    // is read where the desktop is about to change, never per frame.
    //
    // The server gives no request that reads a window's background back. It paints
    // it, though: a one-pixel child of the root whose background is its parent's
    // (ParentRelative), redirected into a pixmap of its own (Composite), is painted
    // with the root's background however it is covered, and that pixel is read.
    // Without the Composite extension, a pixel of the root that no window covers is
    // read instead (none: nullopt).
    std::optional<COLORREF> ReadPlainColour() const;

    // Applies the desktop colour (the current one, or `colour`) and the registry's
    // wallpaper to the root window.
    void Apply();
    void Apply(COLORREF colour);

    // The published background now (the _XROOTPMAP_ID and ESETROOT_PMAP_ID pixmaps;
    // none for a plain colour).
    struct Published {
        unsigned long rootPixmap = 0;
        unsigned long setRootPixmap = 0;
    };
    Published Current() const;
    // Puts a published background back as it was: the pixmap as the root's
    // background and both properties. False (nothing done) when the pixmap is gone.
    bool PutBack(const Published& published);

private:
    DesktopBackground() = default;
    void ShowPlain(COLORREF colour);
    bool ShowImage(COLORREF colour, const std::string& path);
    void ForgetOwnPixmap();

    unsigned long ownPixmap_ = 0;  // the pixmap we published last, kept by a retained client
};

}  // namespace vantaro
