// System colours by index, as the forms' colour constants name them. Their values come
// from the desktop's widget palette when the GUI is running. SetSysColors changes them
// for this process; windows get WM_SYSCOLORCHANGE, and an installed hook hears about it.
// COLOR_BACKGROUND is the real desktop's: the X root window's background as the server
// holds it now, whichever program set it (DesktopBackground::ReadPlainColour; asked on
// the GUI thread at each call, so no per-frame path reads it; other threads and a
// published wallpaper get the colour last known), and setting it sets the root's
// background, which outlives the process.
#pragma once

#include "platform/com/Types.h"

#include <functional>
#include <optional>

namespace vantaro {

inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;  // the desktop
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;
inline constexpr int COLOR_HOTLIGHT = 26;
inline constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
inline constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
inline constexpr int COLOR_MENUHILIGHT = 29;
inline constexpr int COLOR_MENUBAR = 30;
inline constexpr int SYS_COLOR_COUNT = 31;

// The colour at `index`; 0 for an index out of range.
COLORREF GetSysColor(int index);
// Sets `count` colours; FALSE (nothing changed) when any index is out of range.
BOOL SetSysColors(int count, const int* indices, const COLORREF* colours);

// Called on the GUI thread after SetSysColors changed colours (with the indices).
using SysColorHook = std::function<void(int count, const int* indices)>;
void SetSysColorHook(SysColorHook hook);

// The desktop's side of COLOR_BACKGROUND, which the desktop service sets when the
// program starts: `read` gives the colour the bare desktop shows (nullopt when that
// cannot be known), `show` puts a newly set colour on the root window. Both run on
// the GUI thread. Without it the colour is this process's own.
struct DesktopColourLink {
    std::function<std::optional<COLORREF>()> read;
    std::function<void(COLORREF)> show;
};
void SetDesktopColourLink(DesktopColourLink link);

}  // namespace vantaro
