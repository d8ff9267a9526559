/*
 * Holds the system colours in one table that any thread may use under its mutex, and announces
 * changes to the program. GetSysColor loads the table at its first use with a running GUI;
 * SetSysColors writes it on the calling thread and has Announce run on the GUI thread. The hook
 * and the desktop link are called with the mutex released, so they may ask for colours themselves.
 * The desktop colour is read through the link, except while a newly set one has yet to reach the
 * root.
 */
#include "platform/win/painting/SystemColors.h"

#include "platform/win/loop/Gui.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/handles/MessageDispatcher.h"
#include "platform/win/handles/WindowTable.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <vector>

namespace vantaro {

namespace {

// The mutex guards all the other fields. Once `loaded` is set, Load no longer runs on `colours`,
// so colours set by SetSysColors are not overwritten by the palette.
struct ColorTable {
    std::mutex mutex;
    bool loaded = false;
    std::array<COLORREF, SYS_COLOR_COUNT> colours{};
    // Desktop colours set that the root does not show yet: until then the table,
    // not the server, has the colour.
    int desktopPending = 0;
    SysColorHook hook;
    DesktopColourLink desktop;
};

ColorTable& Table() {
    static ColorTable table;
    return table;
}

COLORREF FromQColor(const QColor& c) {
    return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

// Fixed colours first; the running GUI's palette replaces those it has a role for.
void Load(std::array<COLORREF, SYS_COLOR_COUNT>& c) {
    // Gives a value to the indices not named below.
    c.fill(RGB(224, 224, 224));
    c[COLOR_BACKGROUND] = RGB(32, 48, 64);
    c[COLOR_ACTIVECAPTION] = RGB(48, 96, 160);
    c[COLOR_INACTIVECAPTION] = RGB(128, 128, 128);
    c[COLOR_CAPTIONTEXT] = RGB(255, 255, 255);
    c[COLOR_INACTIVECAPTIONTEXT] = RGB(224, 224, 224);
    c[COLOR_WINDOWFRAME] = RGB(0, 0, 0);
    c[COLOR_HOTLIGHT] = RGB(0, 64, 160);
    c[COLOR_GRADIENTACTIVECAPTION] = RGB(112, 160, 224);
    c[COLOR_GRADIENTINACTIVECAPTION] = RGB(192, 192, 192);
    c[COLOR_WINDOW] = RGB(255, 255, 255);
    c[COLOR_WINDOWTEXT] = RGB(0, 0, 0);
    c[COLOR_BTNTEXT] = RGB(0, 0, 0);
    c[COLOR_HIGHLIGHT] = RGB(48, 96, 160);
    c[COLOR_HIGHLIGHTTEXT] = RGB(255, 255, 255);
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    QPalette p = QGuiApplication::palette();
    c[COLOR_WINDOW] = FromQColor(p.color(QPalette::Base));
    c[COLOR_WINDOWTEXT] = FromQColor(p.color(QPalette::Text));
    c[COLOR_BTNFACE] = FromQColor(p.color(QPalette::Button));
    c[COLOR_BTNTEXT] = FromQColor(p.color(QPalette::ButtonText));
    c[COLOR_BTNSHADOW] = FromQColor(p.color(QPalette::Mid));
    c[COLOR_BTNHIGHLIGHT] = FromQColor(p.color(QPalette::Light));
    c[COLOR_3DDKSHADOW] = FromQColor(p.color(QPalette::Shadow));
    c[COLOR_3DLIGHT] = FromQColor(p.color(QPalette::Midlight));
    c[COLOR_HIGHLIGHT] = FromQColor(p.color(QPalette::Highlight));
    c[COLOR_HIGHLIGHTTEXT] = FromQColor(p.color(QPalette::HighlightedText));
    c[COLOR_GRAYTEXT] = FromQColor(p.color(QPalette::Disabled, QPalette::Text));
    c[COLOR_INFOBK] = FromQColor(p.color(QPalette::ToolTipBase));
    c[COLOR_INFOTEXT] = FromQColor(p.color(QPalette::ToolTipText));
    c[COLOR_MENU] = FromQColor(p.color(QPalette::Window));
    // This and the other entries copied from the table need their source set first, so they come
    // after the palette colours.
    c[COLOR_MENUBAR] = c[COLOR_MENU];
    c[COLOR_MENUTEXT] = FromQColor(p.color(QPalette::WindowText));
    c[COLOR_MENUHILIGHT] = c[COLOR_HIGHLIGHT];
    c[COLOR_APPWORKSPACE] = FromQColor(p.color(QPalette::Dark));
    c[COLOR_SCROLLBAR] = c[COLOR_BTNFACE];
    c[COLOR_ACTIVEBORDER] = c[COLOR_BTNFACE];
    c[COLOR_INACTIVEBORDER] = c[COLOR_BTNFACE];
}

// Runs on the GUI thread in a fixed order: the hook, the desktop, then a message to each window
// except the desktop. The table already holds the new colours by then.
void Announce(std::vector<int> indices, std::optional<COLORREF> desktop) {
    SysColorHook hook;
    std::function<void(COLORREF)> showDesktop;
    {
        std::lock_guard lock(Table().mutex);
        // Copied so that both can be called without the lock. std::mutex is not recursive, and a
        // hook calling GetSysColor would otherwise lock it twice.
        hook = Table().hook;
        showDesktop = Table().desktop.show;
    }
    if (hook) hook(static_cast<int>(indices.size()), indices.data());
    if (desktop) {
        if (showDesktop) showDesktop(*desktop);  // the root window shows the new colour
        // Counted down only after the root was told, so that GetSysColor does not read the old
        // colour back in between. It happens without a link too, to balance the increment in
        // SetSysColors.
        std::lock_guard lock(Table().mutex);
        --Table().desktopPending;
    }
    WindowTable::Instance().ForEach([](WindowRecord& r) {
        if (r.kind != WindowKind::Desktop) PostMessage(r.handle, WM_SYSCOLORCHANGE, 0, 0);
    });
}

}  // namespace

COLORREF GetSysColor(int index) {
    // The 0 for an unknown index is also plain black, so a caller cannot tell the two apart.
    if (index < 0 || index >= SYS_COLOR_COUNT) return 0;
    ColorTable& t = Table();
    std::unique_lock lock(t.mutex);
    if (!t.loaded && GuiStarted()) {
        Load(t.colours);
        t.loaded = true;
    } else if (!t.loaded) {
        // A local table is filled and `loaded` stays false, so the palette is still picked up
        // later.
        std::array<COLORREF, SYS_COLOR_COUNT> fixed{};
        Load(fixed);  // without a GUI: the fixed colours, loaded again once it runs
        return fixed[static_cast<std::size_t>(index)];
    }
    // Other threads do not ask the server; they get the colour last stored in the table.
    if (index == COLOR_BACKGROUND && t.desktopPending == 0 && IsGuiThread()) {
        // The desktop's colour is the root's as the server holds it now.
        const auto read = t.desktop.read;
        lock.unlock();
        const std::optional<COLORREF> now = read ? read() : std::nullopt;
        lock.lock();
        // The count is tested again because another thread may have set the desktop colour while
        // the lock was open, and the older colour just read must not replace it.
        if (now && t.desktopPending == 0) t.colours[COLOR_BACKGROUND] = *now;
    }
    return t.colours[static_cast<std::size_t>(index)];
}

BOOL SetSysColors(int count, const int* indices, const COLORREF* colours) {
    if (count < 0 || (count > 0 && (!indices || !colours))) return FALSE;
    // All indices are checked before anything is written, so one bad index leaves the whole table
    // unchanged.
    for (int i = 0; i < count; ++i)
        if (indices[i] < 0 || indices[i] >= SYS_COLOR_COUNT) return FALSE;
    GetSysColor(0);  // load the table before changing it
    std::vector<int> changed(indices, indices + count);
    std::optional<COLORREF> desktop;
    {
        ColorTable& t = Table();
        std::lock_guard lock(t.mutex);
        // Still needed after the call above, which leaves the table unloaded when no GUI runs.
        if (!t.loaded) Load(t.colours);
        t.loaded = true;
        // If an index appears twice, its last colour wins.
        for (int i = 0; i < count; ++i) t.colours[static_cast<std::size_t>(indices[i])] = colours[i] & 0x00FFFFFF;
        if (std::find(changed.begin(), changed.end(), COLOR_BACKGROUND) != changed.end()) {
            desktop = t.colours[COLOR_BACKGROUND];
            // Raised under the same lock as the write, so no reader sees the new colour without
            // the count. Two settings in a row make it 2, and the root is read again only after
            // both announcements.
            ++t.desktopPending;
        }
    }
    // The list is moved into the lambda, so the announcement does not depend on the caller's
    // arrays or this stack frame.
    if (IsGuiThread())
        Announce(std::move(changed), desktop);
    else
        RunOnGuiThread([changed = std::move(changed), desktop]() mutable { Announce(std::move(changed), desktop); });
    return TRUE;
}

// An announcement that has already copied the old hook still calls that one.
void SetSysColorHook(SysColorHook hook) {
    std::lock_guard lock(Table().mutex);
    Table().hook = std::move(hook);
}

void SetDesktopColourLink(DesktopColourLink link) {
    std::lock_guard lock(Table().mutex);
    Table().desktop = std::move(link);
}

}  // namespace vantaro
