// TDSVideoWindowEx2: full-screen and desktop playback, and the desktop settings
// desktop playback changes and gives back.
//
// Both modes move the control onto one host form, a borderless top-level window
// that is given a monitor's rectangle. Full screen shows it; desktop playback shows
// it just long enough to give the renderer its place on the monitor, then hides it:
// with the desktop painted in the colour key, the overlay then shows the picture on
// the desktop behind every window.
//
// Before desktop playback changes the desktop, the platform keeps a record of it
// (DesktopRecovery): NormalPlayback, after setting the wallpaper value and the colour
// back, has it put back a wallpaper another program had published, pixel for pixel;
// and should the program die meanwhile, the next program that makes such a control
// restores the desktop from the record.
#include "DSVideoWindowEx2.h"
#include "VideoWindowHost.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Registry.h"
#include "platform/vcl/Screen.h"
#include "platform/win/desktop/DesktopRecovery.h"
#include "platform/win/painting/DirectPaint.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/desktop/Monitor.h"
#include "platform/win/system/RegistryStore.h"
#include "platform/win/desktop/ScreenSaverWatch.h"
#include "platform/win/painting/SystemColors.h"
#include "platform/win/desktop/SystemParameters.h"

namespace vantaro {

namespace {

constexpr const char* kDesktopKey = "\\Control Panel\\Desktop";

// Marks a mode operation in progress for as long as it runs (nested ones keep it).
class SwitchScope {
public:
    explicit SwitchScope(bool& Flag) : FFlag(Flag), FWas(Flag) { Flag = true; }
    ~SwitchScope() { FFlag = FWas; }
    SwitchScope(const SwitchScope&) = delete;
    SwitchScope& operator=(const SwitchScope&) = delete;

private:
    bool& FFlag;
    bool FWas;
};

// Keeps a window from being painted while it lives (it is shown only for a moment).
class NoRedraw {
public:
    explicit NoRedraw(HWND Window) : FWindow(Window) { SendMessage(FWindow, WM_SETREDRAW, FALSE, 0); }
    ~NoRedraw() { SendMessage(FWindow, WM_SETREDRAW, TRUE, 0); }
    NoRedraw(const NoRedraw&) = delete;
    NoRedraw& operator=(const NoRedraw&) = delete;

private:
    HWND FWindow;
};

void SetDesktopColor(COLORREF Color) {
    const int index = COLOR_BACKGROUND;
    SetSysColors(1, &index, &Color);
}

}  // namespace

std::unique_ptr<TForm> TDSVideoWindowEx2::CreateFullScreenForm() {
    if (ComponentState().Contains(csDesigning)) return nullptr;
    // A desktop left changed by a program that died is put back first.
    static const bool recovered = (DesktopRecovery::RecoverAbandoned(), true);
    (void)recovered;
    return CreateFullScreenHost(Color(), [this](TObject* Sender, bool& CanClose) {
        FullScreenCloseQuery(Sender, CanClose);
    });
}

void TDSVideoWindowEx2::PrepareFullScreenForm() {
    // The host form's native windows are made now, unmapped and small, so that the
    // first switch to full screen or the desktop only sizes and maps them. Covering a
    // monitor, the form paints straight onto the screen: the toolkit's back buffer
    // would be new memory of the monitor's size at the first switch.
    PrepareFullScreenHost(FFullScreenForm.get());
}

void TDSVideoWindowEx2::ReleaseFullScreenForm() {
    if (!FFullScreenForm) return;
    FFullScreenForm->SetOnCloseQuery(nullptr);
    FFullScreenForm.reset();
}

TMonitor* TDSVideoWindowEx2::NearestMonitor() { return MonitorNearest(Handle()); }

void TDSVideoWindowEx2::StartFullScreen() { StartFullScreen(NearestMonitor()); }

void TDSVideoWindowEx2::StartFullScreen(TMonitor* Monitor) {
    if (FFullScreen || !FFullScreenForm) return;
    Monitor = OrPrimary(Monitor);
    if (!Monitor) return;
    SwitchScope switching(FSwitchingMode);
    if (FDesktopPlayback) NormalPlayback();
    PrepareFullScreenForm();  // before any graph: made at the first switch
    FOldParent = Parent();
    SetParent(FFullScreenForm.get());
    FFullScreenForm->SetBoundsRect(MonitorRect(Monitor));
    FFullScreenForm->SetFormStyle(FFullScreenTopMost ? fsStayOnTop : fsNormal);
    FFullScreenForm->Show();
    FFullScreen = true;
    RefreshVideoWindow();
    if (FOverlayActive) SetVideoZOrder();
}

void TDSVideoWindowEx2::StartDesktopPlayback() { StartDesktopPlayBack(NearestMonitor()); }

void TDSVideoWindowEx2::StartDesktopPlayBack(TMonitor* Monitor) {
    if (FDesktopPlayback || !FFullScreenForm) return;
    Monitor = OrPrimary(Monitor);
    if (!Monitor) return;
    SwitchScope switching(FSwitchingMode);
    FSavedWallpaper = ReadWallpaper();
    FSavedDesktopColor = GetSysColor(COLOR_BACKGROUND);
    try {
        DesktopRecovery::Save();  // before anything of the desktop changes
    } catch (const RegistryStoreError& e) {
        throw ERegistryException(e.what());  // nothing changed: no desktop playback without a record
    }
    WriteWallpaper("");
    SetDesktopColor(ColorToRGB(static_cast<TColor>(FColorKey)));
    if (FFullScreen) NormalPlayback();
    FOldParent = Parent();
    SetParent(FFullScreenForm.get());
    {
        // Shown only to give the renderer its place on the monitor: nothing of it is
        // painted, so no window of it needs a picture of the monitor's size.
        NoRedraw quiet(FFullScreenForm->FrameHandle());
        FFullScreenForm->SetBoundsRect(MonitorRect(Monitor));
        FFullScreenForm->Show();
        FDesktopPlayback = true;
        RefreshVideoWindow();
        if (FOverlayActive) SetVideoZOrder();
        FFullScreenForm->Hide();
    }
    FOverlayVisible = false;
    ClearBack();
    if (FOnOverlayVisible) FOnOverlayVisible(this, false);
}

void TDSVideoWindowEx2::NormalPlayback() {
    if (!FFullScreenForm) return;
    SwitchScope switching(FSwitchingMode);
    if (FDesktopPlayback) {
        WriteWallpaper(FSavedWallpaper);
        SetDesktopColor(FSavedDesktopColor);
        DesktopRecovery::Restore();  // another program's wallpaper, exactly as it was
        FDesktopPlayback = false;
        if (ComponentState().Contains(csDestroying)) return;
    }
    if (FOldParent) SetParent(FOldParent);
    if (FFullScreen) {
        FFullScreenForm->Hide();
        FFullScreenForm->Invalidate();
        FFullScreen = false;
    }
    RefreshVideoWindow();
    if (FOverlayActive) SetVideoZOrder();
    FOverlayVisible = true;
    ClearBack();
    if (FOnOverlayVisible) FOnOverlayVisible(this, true);
}

void TDSVideoWindowEx2::SetNoScreenSaver(bool Value) {
    FNoScreenSaver = Value;
    // The platform sends the saver's system command only once someone may refuse it.
    if (Value && !ComponentState().Contains(csDesigning)) ScreenSaverWatch::Start();
}

void TDSVideoWindowEx2::FullScreenCloseQuery(TObject* /*Sender*/, bool& CanClose) {
    if (ComponentState().Contains(csDestroying)) {
        NormalPlayback();
        CanClose = true;
    } else {
        CanClose = false;
    }
}

std::string TDSVideoWindowEx2::ReadWallpaper() {
    std::string result;
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (registry.KeyExists(kDesktopKey) && registry.OpenKey(kDesktopKey, false) && registry.ValueExists("WallPaper"))
        result = registry.ReadString("Wallpaper");
    return result;
}

void TDSVideoWindowEx2::WriteWallpaper(const std::string& Path) {
    {
        TRegistry registry;
        registry.SetRootKey(HKEY_CURRENT_USER);
        if (registry.KeyExists(kDesktopKey) && registry.OpenKey(kDesktopKey, false) && registry.ValueExists("WallPaper"))
            registry.WriteString("WallPaper", Path);
    }
    SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, nullptr, SPIF_SENDWININICHANGE);
}

}  // namespace vantaro
