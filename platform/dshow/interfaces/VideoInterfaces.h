// The interfaces of the video renderers and the overlay mixer as a video window
// control drives them: the renderer's window (IVideoWindow), its source and
// destination rectangles (IBasicVideo, IBasicVideo2), the overlay mixer's colour
// key, aspect-ratio mode and colour controls (IMixerPinConfig, IMixerPinConfig2)
// and its size and key reports (IDDrawExclModeVideo and its callback).
#pragma once

#include "platform/dshow/interfaces/GraphInterfaces.h"

namespace vantaro {

// ---- renderer window -------------------------------------------------------

struct IVideoWindow : IUnknown {
    VANTARO_INTERFACE("{56A868B4-0AD4-11CE-B03A-0020AF0BA770}", IUnknown)
    virtual HRESULT put_Caption(LPCWSTR strCaption) = 0;
    // *strCaption from CoTaskMemAlloc.
    virtual HRESULT get_Caption(LPWSTR* strCaption) = 0;
    virtual HRESULT put_WindowStyle(LONG WindowStyle) = 0;
    virtual HRESULT get_WindowStyle(LONG* WindowStyle) = 0;
    virtual HRESULT put_WindowStyleEx(LONG WindowStyleEx) = 0;
    virtual HRESULT get_WindowStyleEx(LONG* WindowStyleEx) = 0;
    // OATRUE: the window shows itself when the graph pauses or runs.
    virtual HRESULT put_AutoShow(LONG AutoShow) = 0;
    virtual HRESULT get_AutoShow(LONG* AutoShow) = 0;
    virtual HRESULT put_Visible(LONG Visible) = 0;
    virtual HRESULT get_Visible(LONG* pVisible) = 0;
    // The owner becomes the renderer window's parent; 0 makes it top-level again.
    virtual HRESULT put_Owner(OAHWND Owner) = 0;
    virtual HRESULT get_Owner(OAHWND* Owner) = 0;
    // Mouse and keyboard messages of the renderer window are posted to this window.
    virtual HRESULT put_MessageDrain(OAHWND Drain) = 0;
    virtual HRESULT get_MessageDrain(OAHWND* Drain) = 0;
    // In the owner's client coordinates (screen coordinates without an owner).
    virtual HRESULT SetWindowPosition(LONG Left, LONG Top, LONG Width, LONG Height) = 0;
    virtual HRESULT GetWindowPosition(LONG* pLeft, LONG* pTop, LONG* pWidth, LONG* pHeight) = 0;
    virtual HRESULT HideCursor(LONG HideCursor) = 0;
    virtual HRESULT IsCursorHidden(LONG* CursorHidden) = 0;
};

// ---- picture rectangles ----------------------------------------------------

struct IBasicVideo : IUnknown {
    VANTARO_INTERFACE("{56A868B5-0AD4-11CE-B03A-0020AF0BA770}", IUnknown)
    // The part of the decoded picture that is shown, in picture pixels.
    virtual HRESULT put_SourceLeft(LONG SourceLeft) = 0;
    virtual HRESULT get_SourceLeft(LONG* pSourceLeft) = 0;
    virtual HRESULT put_SourceWidth(LONG SourceWidth) = 0;
    virtual HRESULT get_SourceWidth(LONG* pSourceWidth) = 0;
    virtual HRESULT put_SourceTop(LONG SourceTop) = 0;
    virtual HRESULT get_SourceTop(LONG* pSourceTop) = 0;
    virtual HRESULT put_SourceHeight(LONG SourceHeight) = 0;
    virtual HRESULT get_SourceHeight(LONG* pSourceHeight) = 0;
    virtual HRESULT SetSourcePosition(LONG Left, LONG Top, LONG Width, LONG Height) = 0;
    virtual HRESULT GetSourcePosition(LONG* pLeft, LONG* pTop, LONG* pWidth, LONG* pHeight) = 0;
    virtual HRESULT SetDefaultSourcePosition() = 0;
    // Where the picture goes in the renderer window's client area.
    virtual HRESULT SetDestinationPosition(LONG Left, LONG Top, LONG Width, LONG Height) = 0;
    virtual HRESULT GetDestinationPosition(LONG* pLeft, LONG* pTop, LONG* pWidth, LONG* pHeight) = 0;
    virtual HRESULT SetDefaultDestinationPosition() = 0;
    virtual HRESULT GetVideoSize(LONG* pWidth, LONG* pHeight) = 0;
};

struct IBasicVideo2 : IBasicVideo {
    VANTARO_INTERFACE("{329BB360-F6EA-11D1-9038-00A0C9697298}", IBasicVideo)
    virtual HRESULT GetPreferredAspectRatio(LONG* plAspectX, LONG* plAspectY) = 0;
};

// ---- overlay mixer ---------------------------------------------------------

// How the overlay mixer fits the picture into its destination.
enum AM_ASPECT_RATIO_MODE : int {
    AM_ARMODE_STRETCHED = 0,
    AM_ARMODE_LETTER_BOX = 1,
    AM_ARMODE_CROP = 2,
    AM_ARMODE_STRETCHED_AS_PRIMARY = 3,
};

// Colour-key kinds.
inline constexpr DWORD CK_NOCOLORKEY = 0x0;
inline constexpr DWORD CK_INDEX = 0x1;
inline constexpr DWORD CK_RGB = 0x2;

struct COLORKEY {
    DWORD KeyType = CK_NOCOLORKEY;
    DWORD PaletteIndex = 0;
    COLORREF LowColorValue = 0;
    COLORREF HighColorValue = 0;
};

// The overlay key colour a mixer, its renderer and a video window start with
// until the application chooses another.
inline constexpr COLORREF kDefaultColorKey = RGB(16, 0, 16);

// Which members of a DDCOLORCONTROL are valid.
inline constexpr DWORD DDCOLOR_BRIGHTNESS = 0x01;
inline constexpr DWORD DDCOLOR_CONTRAST = 0x02;
inline constexpr DWORD DDCOLOR_HUE = 0x04;
inline constexpr DWORD DDCOLOR_SATURATION = 0x08;
inline constexpr DWORD DDCOLOR_SHARPNESS = 0x10;
inline constexpr DWORD DDCOLOR_GAMMA = 0x20;
inline constexpr DWORD DDCOLOR_COLORENABLE = 0x40;

// The values one colour control accepts, bounds included, and the one that
// leaves the picture as it is.
struct ColorControlLimits {
    LONG low;
    LONG high;
    LONG neutral;
    constexpr bool Contains(LONG value) const { return value >= low && value <= high; }
};
inline constexpr ColorControlLimits kBrightnessLimits{0, 10000, 750};
inline constexpr ColorControlLimits kContrastLimits{0, 20000, 10000};
inline constexpr ColorControlLimits kHueLimits{-180, 180, 0};  // degrees
inline constexpr ColorControlLimits kSaturationLimits{0, 20000, 10000};
inline constexpr ColorControlLimits kSharpnessLimits{0, 10, 5};
inline constexpr ColorControlLimits kGammaLimits{1, 500, 1};

// Colour controls of the overlay surface, each within its limits above; colour
// enable 0 (grey) or 1. 40 bytes.
struct DDCOLORCONTROL {
    DWORD dwSize = sizeof(DDCOLORCONTROL);
    DWORD dwFlags = 0;
    LONG lBrightness = 0;
    LONG lContrast = 0;
    LONG lHue = 0;
    LONG lSaturation = 0;
    LONG lSharpness = 0;
    LONG lGamma = 0;
    LONG lColorEnable = 0;
    DWORD dwReserved1 = 0;
};
static_assert(sizeof(DDCOLORCONTROL) == 40);

// On the overlay mixer's input pins.
struct IMixerPinConfig : IUnknown {
    VANTARO_INTERFACE("{593CDDE1-0759-11D1-9E69-00C04FD7C15B}", IUnknown)
    virtual HRESULT SetColorKey(COLORKEY* pColorKey) = 0;
    // *pColor: the key as it shows on screen.
    virtual HRESULT GetColorKey(COLORKEY* pColorKey, DWORD* pColor) = 0;
    virtual HRESULT SetAspectRatioMode(AM_ASPECT_RATIO_MODE amAspectRatioMode) = 0;
    virtual HRESULT GetAspectRatioMode(AM_ASPECT_RATIO_MODE* pamAspectRatioMode) = 0;
};

struct IMixerPinConfig2 : IMixerPinConfig {
    VANTARO_INTERFACE("{EBF47182-8764-11D1-9E69-00C04FD7C15B}", IMixerPinConfig)
    // Only the members named in dwFlags are applied.
    virtual HRESULT SetOverlaySurfaceColorControls(DDCOLORCONTROL* pColorControl) = 0;
    // dwFlags of the answer names the controls the mixer supports.
    virtual HRESULT GetOverlaySurfaceColorControls(DDCOLORCONTROL* pColorControl) = 0;
};

// Reports from the overlay mixer. May be called on a streaming thread.
struct IDDrawExclModeVideoCallback : IUnknown {
    VANTARO_INTERFACE("{913C24A0-20AB-11D2-9038-00A0C9697298}", IUnknown)
    virtual HRESULT OnUpdateOverlay(BOOL bBefore, DWORD dwFlags, BOOL bOldVisible, const RECT* prcOldSrc,
                                    const RECT* prcOldDest, BOOL bNewVisible, const RECT* prcNewSrc,
                                    const RECT* prcNewDest) = 0;
    virtual HRESULT OnUpdateColorKey(const COLORKEY* pKey, DWORD dwColor) = 0;
    virtual HRESULT OnUpdateSize(DWORD dwWidth, DWORD dwHeight, DWORD dwARWidth, DWORD dwARHeight) = 0;
};

// On the overlay mixer filter.
struct IDDrawExclModeVideo : IUnknown {
    VANTARO_INTERFACE("{153ACC21-D83B-11D1-82BF-00A0C9696C8F}", IUnknown)
    // A null callback unregisters; the mixer holds a reference to the callback.
    virtual HRESULT SetCallbackInterface(IDDrawExclModeVideoCallback* pCallback, DWORD dwFlags) = 0;
    // The connected video's size and picture aspect ratio.
    virtual HRESULT GetNativeVideoProps(DWORD* pdwVideoWidth, DWORD* pdwVideoHeight, DWORD* pdwPictAspectRatioX,
                                        DWORD* pdwPictAspectRatioY) = 0;
};

}  // namespace vantaro
