// The X connection the GUI runs on, for the few services Qt does not offer (the
// root window's background and properties, the screen saver, monitor lists).
// Null off X11 or before the GUI runs. GUI thread only, like the GUI itself.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Xlib's types without Xlib's macros (which clash with Qt's headers); a source that
// calls Xlib includes <X11/Xlib.h> after its Qt headers.
struct _XDisplay;
struct xcb_connection_t;

namespace vantaro {

using XDisplay = ::_XDisplay;
using XWindowId = unsigned long;  // Window
using XPixmapId = unsigned long;  // Pixmap

XDisplay* X11Display();
// The same connection as XCB sees it (the toolkit reads its events from it).
xcb_connection_t* X11Connection();
XWindowId X11RootWindow();
// The display's name as clients connect to it (":1"), for records that must only
// be applied on the same server.
std::string X11DisplayName();

// A PIXMAP-typed property of the root window (_XROOTPMAP_ID, ESETROOT_PMAP_ID).
std::optional<XPixmapId> RootPixmapProperty(const char* name);
void SetRootPixmapProperty(const char* name, std::optional<XPixmapId> value);
// Whether the server still knows the pixmap.
bool PixmapExists(XPixmapId pixmap);

}  // namespace vantaro
