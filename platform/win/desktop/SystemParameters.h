// System-wide settings by SystemParametersInfoA. Supported:
// - SPI_SETDESKWALLPAPER: with a path in pvParam, the wallpaper becomes that image
//   (written to the registry's "\Control Panel\Desktop" "WallPaper" when fWinIni has
//   SPIF_UPDATEINIFILE); with a null pvParam, the registry's value is applied again.
//   Either way the desktop is redrawn (DesktopBackground) and, with
//   SPIF_SENDWININICHANGE, our top-level windows get WM_SETTINGCHANGE.
// - SPI_GETDESKWALLPAPER: the registry's value into pvParam (uiParam bytes).
// Anything else: FALSE.
#pragma once

#include "platform/com/Types.h"

namespace vantaro {

inline constexpr UINT SPI_SETDESKWALLPAPER = 0x0014;
inline constexpr UINT SPI_GETDESKWALLPAPER = 0x0073;
inline constexpr UINT SPIF_UPDATEINIFILE = 0x01;
inline constexpr UINT SPIF_SENDWININICHANGE = 0x02;

BOOL SystemParametersInfoA(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni);

}  // namespace vantaro
