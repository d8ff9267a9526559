// The video renderer's window: class "VideoRenderer", made and used on the GUI thread.
//
// It shows either pictures (the renderer fed by a decoder: RGB32 images already scaled
// to the picture rectangle, handed over from the streaming thread by ShowImage, which
// only posts; or the latest picture, drawn at the paint straight into the window's
// surface, see ShowLatestLater) or the overlay colour key (fed by the overlay mixer;
// one solid fill, no surface). Everything but ShowImage, ShowLatestLater, the
// thread-safe geometry readers and RequestShow belongs to the GUI thread. Pictures reach the screen at most once per screen refresh: a renderer
// running without a clock hands over far more than a screen can show, and painting
// each would take the processor from decoding; the latest one is always shown.
//
// The window tells its filter, through the hooks, when the user closed it (a
// top-level window only), when its client size changed, and when its rectangle on the
// screen changed (checked on every move, resize, re-parenting and, for moves of an
// ancestor, by a timer while overlay tracking is on). Mouse and keyboard messages go
// to the message drain window when one is set.
#pragma once

#include "platform/com/HResult.h"
#include "platform/com/Types.h"
#include "platform/win/overlay/OverlaySurface.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace vantaro {

class VideoRendererWindow : public std::enable_shared_from_this<VideoRendererWindow> {
public:
    struct Hooks {
        std::function<void()> userClosed;
        std::function<void()> resized;
        std::function<void(HWND, const RECT&)> screenRectChanged;
        std::function<void()> keyChanged;
        // GUI thread: draws the latest picture scaled to width × height RGB32 pixels at
        // `pixels` (strideBytes a row), the picture rectangle inside the window's
        // surface (see ShowLatestLater); false when there is none.
        std::function<bool(std::uint32_t* pixels, std::ptrdiff_t strideBytes, int width, int height)> drawLatest;
    };

    // GUI thread. Makes the hidden top-level window.
    static std::shared_ptr<VideoRendererWindow> Create(const std::string& caption);
    ~VideoRendererWindow();
    VideoRendererWindow(const VideoRendererWindow&) = delete;
    VideoRendererWindow& operator=(const VideoRendererWindow&) = delete;

    // Destroys the window (on the GUI thread now, from elsewhere by a post); hooks are
    // dropped first.
    void Destroy();
    void SetHooks(Hooks hooks);
    HWND Handle() const { return hwnd_; }

    // ---- pictures (ShowImage: any thread) ----
    // The latest image for the picture rectangle; older ones not yet shown are dropped.
    void ShowImage(std::shared_ptr<const OverlayFrame> image);
    // Any thread: the latest picture is to be scaled on the GUI thread (hooks.drawLatest),
    // straight into the window's surface, and shown at the next paint. A renderer
    // without a clock uses it so that its streaming thread, and the decoder feeding it,
    // never wait for a scale to the window's size; the picture is written once, where
    // the window keeps it, instead of into a picture of its own and then copied.
    void ShowLatestLater();
    // Any thread: whether an image handed over still waits for its paint (a newer one
    // would replace it unseen).
    bool ImagePending() const { return imagePosted_.load(); }
    // Key mode: the whole client area in `key`, and screen-rectangle tracking on.
    void ShowKey(COLORREF key);
    // Back to pictures (black until the next image), tracking off.
    void ShowPictures();
    // Where pictures go in the client area (empty: all of it). GUI thread.
    void SetPictureRect(const RECT* rect);
    // Thread-safe: the client size and the picture rectangle in it.
    RECT PictureRect() const;
    RECT ClientRect() const;
    // GUI thread: the client area in screen coordinates.
    RECT ScreenRect() const;

    // ---- window properties (GUI thread) ----
    HRESULT SetOwner(HWND owner);
    HWND Owner() const { return owner_; }
    HRESULT SetStyle(LONG style);
    LONG Style() const;
    HRESULT SetStyleEx(LONG style);
    LONG StyleEx() const;
    HRESULT SetPosition(LONG left, LONG top, LONG width, LONG height);
    HRESULT GetPosition(LONG* left, LONG* top, LONG* width, LONG* height) const;
    void SetCaption(const std::string& caption);
    std::string Caption() const;
    void SetDrain(HWND drain) { drain_ = drain; }
    HWND Drain() const { return drain_; }
    void SetVisible(bool visible);
    bool Visible() const;
    void SetCursorHidden(bool hidden);
    bool CursorHidden() const { return cursorHidden_; }
    // Any thread: shows the window (AutoShow as the graph pauses or runs).
    void RequestShow();

private:
    VideoRendererWindow() = default;
    LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
    void Paint();
    void PaintImageSoon();  // the handed-over image now, or at the next refresh
    void PaintImage();
    // Draws the latest picture straight into the surface; false when it could not.
    bool DrawLatestIntoSurface();
    void GeometryChanged();
    void CheckScreenRect();

    HWND hwnd_ = nullptr;
    HWND owner_ = nullptr;
    HWND drain_ = nullptr;
    bool cursorHidden_ = false;
    bool keyMode_ = false;
    COLORREF key_ = 0;
    RECT lastScreenRect_{};
    bool pictureRectSet_ = false;
    RECT pictureRectWanted_{};
    Hooks hooks_;

    mutable std::mutex mutex_;  // what the streaming thread reads or hands over
    RECT client_{};
    RECT pictureRect_{};
    std::shared_ptr<const OverlayFrame> image_;
    // The surface (its QImage serial number) and the picture rectangle in it that hold
    // the picture drawn there by DrawLatestIntoSurface; 0 when none does.
    std::int64_t drawnSurface_ = 0;
    RECT drawnRect_{};
    std::atomic<bool> imagePosted_{false};  // until the handed-over image is painted
    std::atomic<bool> latestWanted_{false};  // ShowLatestLater: scale at the next paint
    std::chrono::steady_clock::time_point lastImagePaint_{};
    bool paintTimerSet_ = false;
};

}  // namespace vantaro
