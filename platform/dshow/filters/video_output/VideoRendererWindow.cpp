/*
 * Shows decoded pictures or a solid overlay key in one window, keeping drawing and window calls on
 * the GUI thread. Other threads leave an image or set a flag, then post a message unless one is
 * already pending. The handler limits these paints to one per 16 ms and draws through the hook
 * straight into the surface, or falls back to Paint. Geometry follows its own path: sizes are read
 * from the window, published under the mutex for other threads, then compared with the last known
 * screen rectangle so that the hook hears of real changes.
 */
#include "platform/dshow/filters/video_output/VideoRendererWindow.h"

#include "platform/dshow/filters/video_output/OverlayPresenter.h"
#include "platform/win/loop/Gui.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/painting/Painting.h"
#include "platform/win/handles/Timers.h"
#include "platform/win/windows/Window.h"
#include "platform/win/windows/WindowAttributes.h"
#include "platform/win/windows/WindowPlacement.h"
#include "platform/win/windows/WindowStyles.h"
#include "platform/win/painting/WindowSurface.h"
#include "platform/win/pixels/ScreenRects.h"
#include "platform/win/windows/WindowTree.h"

#include <QPainter>
#include <QRegion>

namespace vantaro {

namespace {

constexpr UINT kShowImageMessage = WM_APP + 0x302;
constexpr UINT kShowMessage = WM_APP + 0x303;
constexpr UINT kDestroyMessage = WM_APP + 0x304;
constexpr UINT kTrackTimer = 1;
constexpr UINT kTrackInterval = 40;  // ms: an ancestor moved without telling us
constexpr UINT kPaintTimer = 2;
constexpr auto kRefreshInterval = std::chrono::milliseconds(16);  // a 60 Hz screen
constexpr DWORD kRefusedStyles = WS_DISABLED | WS_HSCROLL | WS_VSCROLL | WS_MINIMIZE | WS_MAXIMIZE;

// Identifies a surface's pixel memory: the same while the surface is drawn into in
// place, another for a new surface.
std::int64_t SurfaceSerial(const QImage& surface) { return surface.cacheKey() >> 32; }

// RECT's right and bottom are exclusive, so the differences are the size: {10, 20, 110, 70}
// becomes a QRect at (10, 20), 100 wide and 50 high.
QRect PictureArea(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Black around the picture where it does not fill the surface.
void FillAround(QPainter& painter, const QRect& all, const QRect& picture) {
    if (picture.contains(all)) return;
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Subtracting the picture leaves only the margins, so its pixels are never touched. A 320x240
    // surface with a 320x180 picture at y = 30 leaves two strips of 30 rows each.
    QRegion around(all);
    around -= picture;
    for (const QRect& part : around) painter.fillRect(part, Qt::black);
}

// Both ranges are closed message intervals: the first runs from mouse moves through buttons to the
// vertical wheel, the second also takes in WM_CHAR and the system key messages lying between its
// ends.
bool IsInput(UINT msg) {
    return (msg >= WM_MOUSEMOVE && msg <= WM_MOUSEWHEEL) || (msg >= WM_KEYDOWN && msg <= WM_SYSKEYUP);
}

}  // namespace

// The window procedure holds only a weak pointer, so the window does not keep its object alive and
// a late message finds either a live object or none.
std::shared_ptr<VideoRendererWindow> VideoRendererWindow::Create(const std::string& caption) {
    std::shared_ptr<VideoRendererWindow> window(new VideoRendererWindow());
    std::weak_ptr<VideoRendererWindow> weak = window;
    WNDPROC proc = [weak](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        // Handled before the object is looked up: Destroy has already cleared hwnd_, and the
        // object may be gone by the time this posted message arrives.
        if (msg == kDestroyMessage) {
            DestroyWindow(hwnd);
            return 0;
        }
        auto self = weak.lock();
        // hwnd_ is null during creation and again after Destroy, so messages at either time get
        // default handling and never reach Handle.
        if (!self || self->hwnd_ != hwnd) return DefWindowProc(hwnd, msg, wParam, lParam);
        return self->Handle(msg, wParam, lParam);
    };
    window->hwnd_ = CreateWindowEx(0, "VideoRenderer", caption, WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr, proc);
    if (!window->hwnd_) return nullptr;
    SetWindowBackground(window->hwnd_, RGB(0, 0, 0));
    // Messages delivered during creation did not reach Handle, so the first client size is read
    // here.
    window->GeometryChanged();
    return window;
}

VideoRendererWindow::~VideoRendererWindow() { Destroy(); }

void VideoRendererWindow::Destroy() {
    hooks_ = Hooks{};
    // hwnd_ is cleared before the window is destroyed, so messages caused by the destruction
    // bypass Handle. It also makes a second call, such as the destructor's after an explicit
    // Destroy, return early.
    HWND hwnd = hwnd_;
    hwnd_ = nullptr;
    if (!hwnd) return;
    if (IsGuiThread()) {
        DestroyWindow(hwnd);
    } else {
        PostMessage(hwnd, kDestroyMessage, 0, 0);
    }
}

void VideoRendererWindow::SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

// ---- pictures --------------------------------------------------------------------

void VideoRendererWindow::ShowImage(std::shared_ptr<const OverlayFrame> image) {
    {
        std::lock_guard lock(mutex_);
        image_ = std::move(image);
    }
    // Only the caller that turns the flag from false to true posts; later callers just replace
    // image_. If the post fails the flag is taken back, otherwise no later image could ever post.
    if (!imagePosted_.exchange(true) && !PostMessage(hwnd_, kShowImageMessage, 0, 0)) imagePosted_ = false;
}

void VideoRendererWindow::ShowLatestLater() {
    // Set before imagePosted_ is tested. PaintImage clears imagePosted_ first and reads this flag
    // afterwards, so when a message is already pending, its paint still sees the request.
    latestWanted_ = true;
    if (!imagePosted_.exchange(true) && !PostMessage(hwnd_, kShowImageMessage, 0, 0)) imagePosted_ = false;
}

void VideoRendererWindow::ShowKey(COLORREF key) {
    keyMode_ = true;
    // A COLORREF keeps its colour in the low 24 bits; the top byte is dropped.
    key_ = key & 0x00FFFFFF;
    SetTimer(hwnd_, kTrackTimer, kTrackInterval);
    Paint();
    CheckScreenRect();
}

void VideoRendererWindow::ShowPictures() {
    // The mode and all remains of earlier pictures are cleared before Paint runs. Paint then asks
    // the drawLatest hook for a picture and fills with black if it gets none.
    keyMode_ = false;
    latestWanted_ = false;
    drawnSurface_ = 0;
    KillTimer(hwnd_, kTrackTimer);
    {
        std::lock_guard lock(mutex_);
        image_.reset();
    }
    Paint();
    // Out of the key's solid fill: the next paint makes a surface for pictures.
    if (WindowSurface* record = FindWindowSurface(hwnd_); record && record->surface.isNull())
        InvalidateRect(hwnd_, nullptr, FALSE);
}

void VideoRendererWindow::SetPictureRect(const RECT* rect) {
    // A null pointer goes back to the whole client area. A new rectangle no longer equals
    // drawnRect_, so the next Paint cannot reuse the picture already in the surface.
    pictureRectSet_ = rect != nullptr;
    if (rect) pictureRectWanted_ = *rect;
    GeometryChanged();
}

RECT VideoRendererWindow::PictureRect() const {
    std::lock_guard lock(mutex_);
    return pictureRect_;
}

RECT VideoRendererWindow::ClientRect() const {
    std::lock_guard lock(mutex_);
    return client_;
}

// Tries its sources in order: the key fill, the handed-over image, the picture already in the
// surface, a fresh draw through the hook, and last plain black.
void VideoRendererWindow::Paint() {
    WindowSurface* record = FindWindowSurface(hwnd_);
    if (!record) return;
    if (keyMode_) {
        // The key all over is one solid fill: the window keeps no picture of its size,
        // and the compositor puts the video in without reading one.
        drawnSurface_ = 0;
        record->surface = QImage();
        record->TakeSolidFill(record->ClientArea(), key_);
        return;
    }
    // Outside key mode the surface is made by the WM_PAINT handler; until then there is nothing to
    // draw into.
    if (record->surface.isNull()) return;
    std::shared_ptr<const OverlayFrame> image;
    RECT into{};
    {
        // Only the pointer and the rectangle are copied under the lock. The drawing happens
        // outside it, so ShowImage never waits for a paint, and the copied pointer keeps the
        // pixels alive meanwhile.
        std::lock_guard lock(mutex_);
        image = image_;
        into = pictureRect_;
    }
    QImage& surface = record->surface;
    if (!image) {
        // The picture drawn straight into the surface is still there; else it is
        // drawn again from the latest one.
        if (drawnSurface_ == SurfaceSerial(surface) && RectsEqual(drawnRect_, into)) {
            QPainter painter(&surface);
            FillAround(painter, surface.rect(), PictureArea(into));
            painter.end();
            record->SurfaceChanged(surface.rect());
            return;
        }
        if (DrawLatestIntoSurface()) return;
    }
    // From here the surface is overwritten with an image or black, so it no longer counts as
    // holding a picture from DrawLatestIntoSurface.
    drawnSurface_ = 0;
    QPainter painter(&surface);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect target = PictureArea(into);
    // The sizes differ when the rectangle changed after the image was made. drawImage then
    // stretches the old image to the new rectangle, for example 640x360 into 800x450.
    if (!image || target.size() != QSize(image->width, image->height)) painter.fillRect(surface.rect(), Qt::black);
    if (image && !image->pixels.empty()) {
        FillAround(painter, surface.rect(), target);
        // Wraps the frame's pixels without copying them, with rows packed at four bytes a pixel.
        const QImage wrapped(reinterpret_cast<const uchar*>(image->pixels.data()), image->width, image->height,
                             image->width * 4, QImage::Format_RGB32);
        painter.drawImage(target, wrapped);
    }
    painter.end();
    record->SurfaceChanged(surface.rect());
}

bool VideoRendererWindow::DrawLatestIntoSurface() {
    WindowSurface* record = FindWindowSurface(hwnd_);
    // Every false return leaves drawnSurface_ and image_ unchanged, so the caller can fall back to
    // another way of painting.
    if (!record || record->surface.isNull() || !hooks_.drawLatest) return false;
    RECT into{};
    {
        std::lock_guard lock(mutex_);
        into = pictureRect_;
    }
    QImage& surface = record->surface;
    const QRect target = PictureArea(into);
    if (target.isEmpty()) return false;
    QPainter painter(&surface);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (surface.rect().contains(target)) {
        // The usual case: scaled and converted in one pass into the surface itself.
        auto* at = reinterpret_cast<std::uint32_t*>(surface.bits() + target.y() * surface.bytesPerLine()) + target.x();
        // The pointer is the target's top-left pixel: for (40, 30) and 1280 bytes a row it lies 30
        // * 1280 + 40 * 4 = 38560 bytes in. The stride is the surface's, not the target's, so each
        // row steps over the margins.
        if (!hooks_.drawLatest(at, surface.bytesPerLine(), target.width(), target.height())) return false;
    } else {
        // A picture rectangle reaching past the window: scaled whole, then clipped.
        QImage whole(target.size(), QImage::Format_RGB32);
        if (whole.isNull() ||
            !hooks_.drawLatest(reinterpret_cast<std::uint32_t*>(whole.bits()), whole.bytesPerLine(), whole.width(),
                               whole.height()))
            return false;
        painter.drawImage(target, whole);
    }
    FillAround(painter, surface.rect(), target);
    painter.end();
    {
        std::lock_guard lock(mutex_);
        image_.reset();  // older than what the surface now holds
    }
    // Lets a later Paint keep these pixels as long as the surface memory and the rectangle are
    // both unchanged.
    drawnSurface_ = SurfaceSerial(surface);
    drawnRect_ = into;
    record->SurfaceChanged(surface.rect());
    return true;
}

void VideoRendererWindow::PaintImageSoon() {
    if (paintTimerSet_) return;  // the timer paints whatever image is latest then
    // With the last paint 10 ms ago, 6 ms remain and a timer is set; after 16 ms or more the image
    // is painted at once.
    const auto wait = lastImagePaint_ + kRefreshInterval - std::chrono::steady_clock::now();
    if (wait <= std::chrono::steady_clock::duration::zero()) {
        PaintImage();
        return;
    }
    // Rounded up, so that 5.2 ms becomes 6 and the timer is not set for less than the remaining
    // time.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    paintTimerSet_ = SetTimer(hwnd_, kPaintTimer, static_cast<UINT>(ms)) != 0;
    // Without a timer nothing else would paint this image, and imagePosted_ would stay true and
    // block further posts.
    if (!paintTimerSet_) PaintImage();
}

void VideoRendererWindow::PaintImage() {
    // Cleared even in key mode, where nothing is painted, so that pictures can post again later.
    imagePosted_ = false;
    lastImagePaint_ = std::chrono::steady_clock::now();
    if (keyMode_) return;
    // A request arriving from here on posts again, so none is lost.
    if (latestWanted_.exchange(false) && DrawLatestIntoSurface()) return;
    Paint();
}

// ---- geometry ------------------------------------------------------------------------

void VideoRendererWindow::GeometryChanged() {
    RECT client{};
    GetClientRect(hwnd_, &client);
    {
        std::lock_guard lock(mutex_);
        client_ = client;
        // The wanted rectangle is taken as given, not clipped to the client area; the drawing code
        // copes with one that reaches outside.
        pictureRect_ = pictureRectSet_ ? pictureRectWanted_ : client;
    }
    CheckScreenRect();
}

RECT VideoRendererWindow::ScreenRect() const {
    POINT origin{0, 0};
    RECT client{};
    if (!ClientToScreen(hwnd_, &origin) || !GetClientRect(hwnd_, &client)) return RECT{};
    // A client rectangle starts at (0, 0), so right and bottom are its size: origin (100, 80) with
    // a 320x240 client gives {100, 80, 420, 320}.
    return RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

void VideoRendererWindow::CheckScreenRect() {
    if (!IsWindow(hwnd_)) return;
    const RECT screen = ScreenRect();
    if (RectsEqual(screen, lastScreenRect_)) return;
    // Stored before the hook runs, so a hook that leads back here with the same rectangle ends at
    // the comparison above.
    lastScreenRect_ = screen;
    if (hooks_.screenRectChanged) hooks_.screenRectChanged(hwnd_, screen);
}

// ---- window properties -----------------------------------------------------------------

HRESULT VideoRendererWindow::SetOwner(HWND owner) {
    // Null is allowed and makes the window top-level again; a handle that is no window, or this
    // window itself, is refused.
    if (owner && !IsWindow(owner)) return E_INVALIDARG;
    if (owner == hwnd_) return E_INVALIDARG;
    SetParent(hwnd_, owner);
    // The parent is read back, and owner_ changes only once the move took effect, because SetStyle
    // and GetPosition rely on it.
    if (GetParent(hwnd_) != owner) return E_FAIL;
    owner_ = owner;
    GeometryChanged();
    return S_OK;
}

HRESULT VideoRendererWindow::SetStyle(LONG style) {
    DWORD bits = static_cast<DWORD>(style);
    if (bits & kRefusedStyles) return E_INVALIDARG;
    // Visibility cannot be changed through the style: the caller's bit is replaced by the window's
    // current one, leaving it to SetVisible.
    bits &= ~WS_VISIBLE;
    bits |= static_cast<DWORD>(GetWindowLong(hwnd_, GWL_STYLE)) & WS_VISIBLE;
    if (!owner_) bits &= ~WS_CHILD;  // a window without a parent cannot be a child
    SetWindowLong(hwnd_, GWL_STYLE, static_cast<LONG>(bits));
    GeometryChanged();
    return S_OK;
}

LONG VideoRendererWindow::Style() const { return GetWindowLong(hwnd_, GWL_STYLE); }

HRESULT VideoRendererWindow::SetStyleEx(LONG style) {
    SetWindowLong(hwnd_, GWL_EXSTYLE, style);
    return S_OK;
}

LONG VideoRendererWindow::StyleEx() const { return GetWindowLong(hwnd_, GWL_EXSTYLE); }

HRESULT VideoRendererWindow::SetPosition(LONG left, LONG top, LONG width, LONG height) {
    if (width < 0 || height < 0) return E_INVALIDARG;
    MoveWindow(hwnd_, left, top, width, height, TRUE);
    GeometryChanged();
    return S_OK;
}

HRESULT VideoRendererWindow::GetPosition(LONG* left, LONG* top, LONG* width, LONG* height) const {
    if (!left || !top || !width || !height) return E_POINTER;
    RECT r{};
    if (!GetWindowRect(hwnd_, &r)) return E_FAIL;
    POINT origin{r.left, r.top};
    // An owned window reports its position in the owner's client coordinates: screen (150, 120)
    // with the owner's client origin at (100, 100) gives (50, 20). The size is the whole window's,
    // frame included.
    if (owner_) ScreenToClient(owner_, &origin);
    *left = origin.x;
    *top = origin.y;
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    return S_OK;
}

void VideoRendererWindow::SetCaption(const std::string& caption) { SetWindowText(hwnd_, caption); }

std::string VideoRendererWindow::Caption() const { return GetWindowText(hwnd_); }

void VideoRendererWindow::SetVisible(bool visible) {
    // SW_SHOWNA shows the window without activating it, so the focus stays where it was.
    ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
    CheckScreenRect();
}

// Reads this window's own style bit, so it can be true while a parent is hidden.
bool VideoRendererWindow::Visible() const { return (GetWindowLong(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0; }

void VideoRendererWindow::SetCursorHidden(bool hidden) {
    cursorHidden_ = hidden;
    SetWindowCursor(hwnd_, hidden ? CursorShape::None : CursorShape::Arrow);
}

void VideoRendererWindow::RequestShow() {
    if (IsGuiThread()) {
        SetVisible(true);
    } else {
        PostMessage(hwnd_, kShowMessage, 0, 0);
    }
}

// ---- messages ----------------------------------------------------------------------------

LRESULT VideoRendererWindow::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case kShowImageMessage:
            PaintImageSoon();
            return 0;
        case kShowMessage:
            SetVisible(true);
            return 0;
        case WM_OVERLAY_KEY_CHANGED:
            if (hooks_.keyChanged) hooks_.keyChanged();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT covers every pixel
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // BeginPaint marks the update region as painted; without it WM_PAINT would keep
            // coming.
            BeginPaint(hwnd_, &ps);
            // Part of the window shows: its picture needs a surface now (the key is a
            // solid fill).
            if (WindowSurface* record = FindWindowSurface(hwnd_); record && !keyMode_) record->Surface();
            Paint();
            EndPaint(hwnd_, &ps);
            return 0;
        }
        case WM_SIZE:
            // Comes first so that the hook and Paint both work with the new rectangles.
            GeometryChanged();
            if (hooks_.resized) hooks_.resized();
            Paint();
            return 0;
        case WM_MOVE:
        case WM_WINDOWPOSCHANGED:
        case WM_SHOWWINDOW:
            CheckScreenRect();
            break;
        case WM_TIMER:
            if (wParam == kTrackTimer) {
                CheckScreenRect();
                return 0;
            }
            if (wParam == kPaintTimer) {
                // Window timers repeat until killed, and this one is meant to fire once.
                KillTimer(hwnd_, kPaintTimer);
                paintTimerSet_ = false;
                PaintImage();
                return 0;
            }
            break;
        case WM_CLOSE:
            // The user closed the top-level window: hide it and tell the graph.
            SetVisible(false);
            // Returning without default handling matters, since that would destroy the window.
            if (hooks_.userClosed) hooks_.userClosed();
            return 0;
        default:
            // Input is handed on with its parameters unchanged, so mouse positions stay relative
            // to this window, and default handling is skipped.
            if (drain_ && IsInput(msg)) {
                PostMessage(drain_, msg, wParam, lParam);
                return 0;
            }
            break;
    }
    return DefWindowProc(hwnd_, msg, wParam, lParam);
}

}  // namespace vantaro
