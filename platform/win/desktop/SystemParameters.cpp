/*
 * Sets and reads the desktop wallpaper, with the registry as the place where the path is kept. A
 * set stores the path if asked, then has ApplyWallpaper redraw the desktop and notify windows on
 * the GUI thread. Store errors end here as FALSE and do not reach the caller as exceptions.
 */
#include "platform/win/desktop/SystemParameters.h"

#include "platform/win/desktop/DesktopBackground.h"
#include "platform/win/loop/Gui.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/handles/MessageDispatcher.h"
#include "platform/win/system/RegistryStore.h"
#include "platform/win/handles/WindowTable.h"

#include <QWidget>

#include <cstring>
#include <string>

namespace vantaro {

namespace {

constexpr const char* kDesktopKey = "Control Panel\\Desktop";

void ApplyWallpaper(UINT fWinIni) {
    // Captures the flags by value, since from another thread the call runs after this function has
    // returned.
    auto apply = [fWinIni] {
        DesktopBackground::Instance().Apply();
        if (fWinIni & SPIF_SENDWININICHANGE)
            WindowTable::Instance().ForEach([](WindowRecord& r) {
                // Posted rather than sent, so no window procedure runs, and perhaps creates or
                // destroys windows, while the table is being walked.
                if (r.kind != WindowKind::Desktop && r.widget && r.widget->isWindow())
                    PostMessage(r.handle, WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, 0);
            });
    };
    if (IsGuiThread())
        apply();
    else
        RunOnGuiThread(apply);
}

}  // namespace

BOOL SystemParametersInfoA(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni) {
    switch (uiAction) {
        case SPI_SETDESKWALLPAPER:
            try {
                if (pvParam && (fWinIni & SPIF_UPDATEINIFILE))
                    RegistryStore::CurrentUser().WriteString(kDesktopKey, "WallPaper", static_cast<const char*>(pvParam));
            } catch (const RegistryStoreError&) {
                return FALSE;
            }
            // Reached only after the write succeeded. From another thread the redraw is merely
            // queued, so TRUE does not mean it is already done.
            ApplyWallpaper(fWinIni);
            return TRUE;
        case SPI_GETDESKWALLPAPER: {
            if (!pvParam || uiParam == 0) return FALSE;
            std::string path;
            try {
                path = RegistryStore::CurrentUser().ReadString(kDesktopKey, "WallPaper").value_or("");
            } catch (const RegistryStoreError&) {
                return FALSE;
            }
            // The terminator needs room too: a path of 11 characters takes a uiParam of at least
            // 12. A buffer too small is left untouched, not filled with a cut path.
            if (path.size() + 1 > uiParam) return FALSE;
            std::memcpy(pvParam, path.c_str(), path.size() + 1);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

}  // namespace vantaro
