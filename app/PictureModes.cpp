/*
 * Takes a video window into and out of full screen or desktop playback and keeps its size right on
 * both sides. EnterPictureMode notes the bounds, runs the caller's Start and fills the host form;
 * LeavePictureMode returns to normal playback and puts the bounds back. They are kept in one map
 * keyed by window, so one caller can enter a mode and another leave it.
 */
#include "PictureModes.h"

#include "platform/vcl/Form.h"

#include <map>

namespace vantaro {

namespace {

// The bounds each picture had in its window before its mode.
std::map<const TDSVideoWindowEx2*, TRect>& BoundsBefore() {
    static std::map<const TDSVideoWindowEx2*, TRect> bounds;
    return bounds;
}

std::function<void(TForm&)>& HostHook() {
    static std::function<void(TForm&)> hook;
    return hook;
}

}  // namespace

void SetPictureModeHostHook(std::function<void(TForm& Host)> Hook) { HostHook() = std::move(Hook); }

TForm* EnterPictureMode(TDSVideoWindowEx2& Window, const std::function<void()>& Start) {
    // The mode and the bounds must be read before Start, which changes them.
    const bool inMode = Window.FullScreen() || Window.DesktopPlayback();
    const TRect bounds = Window.BoundsRect();
    Start();
    TForm* host = Window.FullScreenForm();
    if (!host || Window.Parent() != host) return nullptr;
    if (!inMode) BoundsBefore()[&Window] = bounds;  // a switch between modes keeps the window's
    Window.SetBounds(0, 0, host->ClientWidth(), host->ClientHeight());
    Window.RefreshVideoWindow();
    if (HostHook()) HostHook()(*host);
    return host;
}

void LeavePictureMode(TDSVideoWindowEx2& Window) {
    if (!Window.FullScreen() && !Window.DesktopPlayback()) return;
    Window.NormalPlayback();
    auto saved = BoundsBefore().find(&Window);
    if (saved != BoundsBefore().end()) {
        Window.SetBoundsRect(saved->second);
        BoundsBefore().erase(saved);
    }
    Window.RefreshVideoWindow();
}

}  // namespace vantaro
