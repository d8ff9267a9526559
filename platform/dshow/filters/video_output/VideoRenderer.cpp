/*
 * Puts decoded pictures into a window, or gives overlay frames back to the mixer that sent them. A
 * connection or a type change passes through TakeType, which sets the format, size and source
 * rectangle that scaling and the position calls read. A clocked picture is scaled in
 * PrepareSample, kept in prepared_ and shown by Preroll or Render; without a clock, TakeUnclocked
 * leaves it to the GUI thread or passes it over. formatMutex_ guards the format, the rectangles
 * and the last samples shared by both threads, and it is not recursive, so it is released before
 * calling a method that locks it.
 */
#include "platform/dshow/filters/video_output/VideoRenderer.h"

#include "platform/dshow/filters/video_output/OverlayPresenter.h"
#include "platform/dshow/filters/video_output/VideoRendererWindow.h"
#include "platform/com/TaskMem.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/win/loop/Gui.h"

#include <cstring>

namespace vantaro {

namespace {

// Without a clock, at most a usual frame rate's worth of pictures is shown: 25 a second.
constexpr std::chrono::milliseconds kUnclockedInterval{40};

// The native size and aspect carried by the overlay mixer's output type.
bool ReadOverlayType(const AM_MEDIA_TYPE& mt, int* width, int* height, DWORD* aspectX, DWORD* aspectY) {
    // The block's length is checked before the cast below, so a short or absent format block is
    // refused without being read.
    if (mt.majortype != MEDIATYPE_Video || mt.subtype != MEDIASUBTYPE_OverlayFrame ||
        mt.formattype != FORMAT_VideoInfo2 || !mt.pbFormat || mt.cbFormat < sizeof(VIDEOINFOHEADER2))
        return false;
    const auto* vih = reinterpret_cast<const VIDEOINFOHEADER2*>(mt.pbFormat);
    // A negative biHeight marks a top-down picture; only its magnitude matters here.
    const LONG h = vih->bmiHeader.biHeight < 0 ? -vih->bmiHeader.biHeight : vih->bmiHeader.biHeight;
    // The outputs are written only after this check. An aspect of zero falls back to the pixel
    // size: 720 × 576 with aspect 0:0 gives 720:576.
    if (vih->bmiHeader.biWidth <= 0 || h <= 0 || vih->bmiHeader.biWidth > kMaxVideoSide || h > kMaxVideoSide)
        return false;
    *width = vih->bmiHeader.biWidth;
    *height = h;
    *aspectX = vih->dwPictAspectRatioX ? vih->dwPictAspectRatioX : static_cast<DWORD>(*width);
    *aspectY = vih->dwPictAspectRatioY ? vih->dwPictAspectRatioY : static_cast<DWORD>(h);
    return true;
}

// OATRUE is -1, not 1, so callers should compare the result with OAFALSE. The setters likewise
// take any nonzero value as true.
LONG AsOaBool(bool value) { return value ? OATRUE : OAFALSE; }

}  // namespace

VideoRenderer::VideoRenderer() : VideoRenderer(CLSID_VideoRenderer, u"Input") {}

VideoRenderer::VideoRenderer(const CLSID& clsid, std::u16string inputName)
    : RendererBase(clsid, std::move(inputName)) {
    // The GUI must be up before the window is created on it.
    EnsureGui();
    window_ = VideoRendererWindow::Create("Video Renderer");
    // Without a window the filter still exists, but QueryOther denies the window interfaces and
    // CheckPinType refuses each type. That is why the IVideoWindow methods use window_ without a
    // test.
    if (!window_) return;
    // The hooks capture a plain this and hold no reference to the filter, so they must not run
    // after it is gone.
    VideoRendererWindow::Hooks hooks;
    hooks.userClosed = [this] { NotifyEvent(EC_USERABORT, 0, 0); };
    hooks.resized = [this] { Rescale(); };
    hooks.drawLatest = [this](std::uint32_t* pixels, std::ptrdiff_t strideBytes, int width, int height) {
        return DrawLast(pixels, strideBytes, width, height);
    };
    // Only the overlay needs the screen position; scaled pictures lie inside the window and move
    // with it.
    hooks.screenRectChanged = [this](HWND hwnd, const RECT& screen) {
        if (presenter_) presenter_->SetDestination(hwnd, screen);
    };
    hooks.keyChanged = [this] {
        if (presenter_) ShowKeyNow();
    };
    window_->SetHooks(std::move(hooks));
}

VideoRenderer::~VideoRenderer() {
    // The window goes first because its hooks still use presenter_, which is released next.
    if (window_) window_->Destroy();
    if (presenter_) presenter_->Release();
}

void* VideoRenderer::QueryOther(REFIID riid) {
    if (!window_) return nullptr;
    if (IVideoWindow::Implements(riid)) return static_cast<IVideoWindow*>(this);
    if (IBasicVideo2::Implements(riid)) return static_cast<IBasicVideo2*>(this);
    return nullptr;
}

HWND VideoRenderer::WindowHandle() const { return window_ ? window_->Handle() : nullptr; }

// ---- IVideoWindow ----------------------------------------------------------------------

HRESULT VideoRenderer::put_Caption(LPCWSTR strCaption) {
    if (!strCaption) return E_POINTER;
    // Text that is not valid UTF-16 is refused and the old caption stays.
    auto text = Utf16ToUtf8(WideView(strCaption));
    if (!text) return E_INVALIDARG;
    window_->SetCaption(*text);
    return S_OK;
}

HRESULT VideoRenderer::get_Caption(LPWSTR* strCaption) {
    if (!strCaption) return E_POINTER;
    std::u16string text = Utf8ToUtf16(window_->Caption()).value_or(u"");
    // The caller owns the copy and frees it with CoTaskMemFree. The extra unit holds the
    // terminator: a caption of 3 units takes 8 bytes.
    auto* out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
    if (!out) return E_OUTOFMEMORY;
    std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    *strCaption = out;
    return S_OK;
}

HRESULT VideoRenderer::put_WindowStyle(LONG WindowStyle) { return window_->SetStyle(WindowStyle); }

HRESULT VideoRenderer::get_WindowStyle(LONG* WindowStyle) {
    if (!WindowStyle) return E_POINTER;
    *WindowStyle = window_->Style();
    return S_OK;
}

HRESULT VideoRenderer::put_WindowStyleEx(LONG WindowStyleEx) { return window_->SetStyleEx(WindowStyleEx); }

HRESULT VideoRenderer::get_WindowStyleEx(LONG* WindowStyleEx) {
    if (!WindowStyleEx) return E_POINTER;
    *WindowStyleEx = window_->StyleEx();
    return S_OK;
}

HRESULT VideoRenderer::put_AutoShow(LONG AutoShow) {
    autoShow_ = AutoShow != OAFALSE;
    return S_OK;
}

HRESULT VideoRenderer::get_AutoShow(LONG* AutoShow) {
    if (!AutoShow) return E_POINTER;
    *AutoShow = AsOaBool(autoShow_);
    return S_OK;
}

HRESULT VideoRenderer::put_Visible(LONG Visible) {
    window_->SetVisible(Visible != OAFALSE);
    return S_OK;
}

HRESULT VideoRenderer::get_Visible(LONG* pVisible) {
    if (!pVisible) return E_POINTER;
    *pVisible = AsOaBool(window_->Visible());
    return S_OK;
}

HRESULT VideoRenderer::put_Owner(OAHWND Owner) { return window_->SetOwner(reinterpret_cast<HWND>(Owner)); }

HRESULT VideoRenderer::get_Owner(OAHWND* Owner) {
    if (!Owner) return E_POINTER;
    *Owner = reinterpret_cast<OAHWND>(window_->Owner());
    return S_OK;
}

HRESULT VideoRenderer::put_MessageDrain(OAHWND Drain) {
    window_->SetDrain(reinterpret_cast<HWND>(Drain));
    return S_OK;
}

HRESULT VideoRenderer::get_MessageDrain(OAHWND* Drain) {
    if (!Drain) return E_POINTER;
    *Drain = reinterpret_cast<OAHWND>(window_->Drain());
    return S_OK;
}

HRESULT VideoRenderer::SetWindowPosition(LONG Left, LONG Top, LONG Width, LONG Height) {
    HRESULT hr = window_->SetPosition(Left, Top, Width, Height);
    // A successful placement is remembered, so a later ConnectPin no longer fits the window to the
    // video. A failed one leaves that automatic sizing on.
    if (SUCCEEDED(hr)) positioned_ = true;
    return hr;
}

HRESULT VideoRenderer::GetWindowPosition(LONG* pLeft, LONG* pTop, LONG* pWidth, LONG* pHeight) {
    return window_->GetPosition(pLeft, pTop, pWidth, pHeight);
}

HRESULT VideoRenderer::HideCursor(LONG hide) {
    window_->SetCursorHidden(hide != OAFALSE);
    return S_OK;
}

HRESULT VideoRenderer::IsCursorHidden(LONG* CursorHidden) {
    if (!CursorHidden) return E_POINTER;
    *CursorHidden = AsOaBool(window_->CursorHidden());
    return S_OK;
}

// ---- IBasicVideo2 ------------------------------------------------------------------------

bool VideoRenderer::Connected() const {
    std::lock_guard lock(formatMutex_);
    // A width of zero stands for "not connected" throughout; DisconnectPin restores it.
    return size_.width > 0;
}

RECT VideoRenderer::Source() const {
    std::lock_guard lock(formatMutex_);
    return source_;
}

HRESULT VideoRenderer::CheckSource(const RECT& s) const {
    std::lock_guard lock(formatMutex_);
    if (size_.width <= 0) return VFW_E_NOT_CONNECTED;
    // Right and bottom are exclusive: in a video 720 wide, right = 720 passes and 721 fails.
    if (s.left < 0 || s.top < 0 || s.right <= s.left || s.bottom <= s.top || s.right > size_.width ||
        s.bottom > size_.height)
        return E_INVALIDARG;
    return S_OK;
}

HRESULT VideoRenderer::ChangeSource(const RECT& source) {
    HRESULT hr = CheckSource(source);
    if (FAILED(hr)) return hr;
    {
        std::lock_guard lock(formatMutex_);
        source_ = source;
    }
    // The mixer crops its own frames, so it is told at once. In window mode a still picture has to
    // be drawn again, while a running stream picks up the new rectangle with its next picture.
    if (presenter_) {
        presenter_->SetSourceRect(&source);
    } else if (State() != State_Running) {
        Rescale();
    }
    return S_OK;
}

// Moves the rectangle and keeps its width: left 100, right 500 becomes 200 to 600 for v = 200. The
// result must still fit, so with the full 720 selected any positive left fails until the width has
// been narrowed.
HRESULT VideoRenderer::put_SourceLeft(LONG v) {
    RECT s = Source();
    return ChangeSource(RECT{v, s.top, v + (s.right - s.left), s.bottom});
}

HRESULT VideoRenderer::put_SourceTop(LONG v) {
    RECT s = Source();
    return ChangeSource(RECT{s.left, v, s.right, v + (s.bottom - s.top)});
}

// Keeps the left edge and moves the right one. A width of zero or less makes an empty rectangle,
// which CheckSource refuses.
HRESULT VideoRenderer::put_SourceWidth(LONG v) {
    RECT s = Source();
    return ChangeSource(RECT{s.left, s.top, s.left + v, s.bottom});
}

HRESULT VideoRenderer::put_SourceHeight(LONG v) {
    RECT s = Source();
    return ChangeSource(RECT{s.left, s.top, s.right, s.top + v});
}

// The locals satisfy the null checks of GetSourcePosition, so a null v is caught only at the end,
// where E_POINTER takes precedence over "not connected". The other three getters work the same
// way.
HRESULT VideoRenderer::get_SourceLeft(LONG* v) {
    LONG l, t, w, h;
    HRESULT hr = GetSourcePosition(&l, &t, &w, &h);
    if (SUCCEEDED(hr) && v) *v = l;
    return v ? hr : E_POINTER;
}

HRESULT VideoRenderer::get_SourceTop(LONG* v) {
    LONG l, t, w, h;
    HRESULT hr = GetSourcePosition(&l, &t, &w, &h);
    if (SUCCEEDED(hr) && v) *v = t;
    return v ? hr : E_POINTER;
}

HRESULT VideoRenderer::get_SourceWidth(LONG* v) {
    LONG l, t, w, h;
    HRESULT hr = GetSourcePosition(&l, &t, &w, &h);
    if (SUCCEEDED(hr) && v) *v = w;
    return v ? hr : E_POINTER;
}

HRESULT VideoRenderer::get_SourceHeight(LONG* v) {
    LONG l, t, w, h;
    HRESULT hr = GetSourcePosition(&l, &t, &w, &h);
    if (SUCCEEDED(hr) && v) *v = h;
    return v ? hr : E_POINTER;
}

HRESULT VideoRenderer::SetSourcePosition(LONG Left, LONG Top, LONG Width, LONG Height) {
    return ChangeSource(RECT{Left, Top, Left + Width, Top + Height});
}

HRESULT VideoRenderer::GetSourcePosition(LONG* pLeft, LONG* pTop, LONG* pWidth, LONG* pHeight) {
    if (!pLeft || !pTop || !pWidth || !pHeight) return E_POINTER;
    if (!Connected()) return VFW_E_NOT_CONNECTED;
    RECT s = Source();
    *pLeft = s.left;
    *pTop = s.top;
    *pWidth = s.right - s.left;
    *pHeight = s.bottom - s.top;
    return S_OK;
}

HRESULT VideoRenderer::SetDefaultSourcePosition() {
    RECT full{};
    {
        // The lock ends with this block because ChangeSource takes the same mutex again and would
        // otherwise deadlock.
        std::lock_guard lock(formatMutex_);
        if (size_.width <= 0) return VFW_E_NOT_CONNECTED;
        full = RECT{0, 0, size_.width, size_.height};
    }
    return ChangeSource(full);
}

HRESULT VideoRenderer::SetDestinationPosition(LONG Left, LONG Top, LONG Width, LONG Height) {
    if (Width <= 0 || Height <= 0) return E_INVALIDARG;
    RECT r{Left, Top, Left + Width, Top + Height};
    window_->SetPictureRect(&r);
    // While running, the next picture is scaled to the new rectangle anyway. In overlay mode
    // Rescale does nothing.
    if (State() != State_Running) Rescale();
    return S_OK;
}

HRESULT VideoRenderer::GetDestinationPosition(LONG* pLeft, LONG* pTop, LONG* pWidth, LONG* pHeight) {
    if (!pLeft || !pTop || !pWidth || !pHeight) return E_POINTER;
    RECT r = window_->PictureRect();
    *pLeft = r.left;
    *pTop = r.top;
    *pWidth = r.right - r.left;
    *pHeight = r.bottom - r.top;
    return S_OK;
}

HRESULT VideoRenderer::SetDefaultDestinationPosition() {
    // Null drops the rectangle that was set and returns the window to its default picture area.
    window_->SetPictureRect(nullptr);
    if (State() != State_Running) Rescale();
    return S_OK;
}

HRESULT VideoRenderer::GetVideoSize(LONG* pWidth, LONG* pHeight) {
    if (!pWidth || !pHeight) return E_POINTER;
    std::lock_guard lock(formatMutex_);
    if (size_.width <= 0) return VFW_E_NOT_CONNECTED;
    *pWidth = size_.width;
    *pHeight = size_.height;
    return S_OK;
}

HRESULT VideoRenderer::GetPreferredAspectRatio(LONG* plAspectX, LONG* plAspectY) {
    if (!plAspectX || !plAspectY) return E_POINTER;
    std::lock_guard lock(formatMutex_);
    if (size_.width <= 0) return VFW_E_NOT_CONNECTED;
    *plAspectX = static_cast<LONG>(size_.aspectX);
    *plAspectY = static_cast<LONG>(size_.aspectY);
    return S_OK;
}

// ---- pins ----------------------------------------------------------------------------------

HRESULT VideoRenderer::CheckPinType(PinBase*, const AM_MEDIA_TYPE& mt) {
    if (!window_) return E_UNEXPECTED;
    int w, h;
    DWORD ax, ay;
    // The sizes read here are thrown away; only whether the type can be read counts. TakeType
    // reads them again once the type is in use.
    if (ReadVideoFormat(mt) || ReadOverlayType(mt, &w, &h, &ax, &ay)) return S_OK;
    return VFW_E_TYPE_NOT_ACCEPTED;
}

void VideoRenderer::TakeType(const AM_MEDIA_TYPE& mt) {
    std::lock_guard lock(formatMutex_);
    VideoSize size;
    // An overlay type leaves format_ empty, and Draw then refuses to scale.
    format_ = ReadVideoFormat(mt);
    if (format_) {
        size = VideoSize{format_->width, format_->height, format_->aspectX, format_->aspectY};
    } else if (!ReadOverlayType(mt, &size.width, &size.height, &size.aspectX, &size.aspectY)) {
        return;
    }
    // The source rectangle survives a type change of the same size, so a zoom is kept. Going from
    // 720 × 576 to 720 × 480 resets it to the whole picture, since the old one might reach
    // outside.
    if (size.width != size_.width || size.height != size_.height) source_ = RECT{0, 0, size.width, size.height};
    size_ = size;
}

HRESULT VideoRenderer::ConnectPin(PinBase* pin, IPin* peer) {
    TakeType(pin->MediaType());
    if (pin->MediaType().subtype == MEDIASUBTYPE_OverlayFrame) {
        PIN_INFO info{};
        if (FAILED(peer->QueryPinInfo(&info)) || !info.pFilter) return VFW_E_TYPE_NOT_ACCEPTED;
        ComPtr<IBaseFilter> mixer;
        // QueryPinInfo returned a counted filter pointer; Attach takes over that reference, so it
        // is released on each way out.
        mixer.Attach(info.pFilter);
        IOverlayPresenter* presenter = nullptr;
        if (FAILED(QueryInterfaceAs(mixer.Get(), &presenter))) return VFW_E_TYPE_NOT_ACCEPTED;
        // The reference from the query passes to presenter_ and is held until DisconnectPin or the
        // destructor. From here on presenter_ being set means overlay mode.
        presenter_ = presenter;
        RECT source = Source();
        // The mixer gets the crop first, then the window shows the key colour, and last the mixer
        // learns where the window is.
        presenter_->SetSourceRect(&source);
        ShowKeyNow();
        presenter_->SetDestination(window_->Handle(), window_->ScreenRect());
        return S_OK;
    }
    if (!positioned_ && !window_->Owner()) {
        // A window of its own takes the video's size until someone places it.
        LONG l, t, w, h;
        if (SUCCEEDED(window_->GetPosition(&l, &t, &w, &h))) {
            std::lock_guard lock(formatMutex_);
            // The picture's shape on screen: its width follows the aspect ratio.
            LONG shownWidth = size_.width;
            // Rounded to the nearest pixel: height 576 at 16:9 gives (9216 + 4) / 9 = 1024. The
            // 64-bit product keeps large aspect numbers from overflowing.
            if (size_.aspectX > 0 && size_.aspectY > 0)
                shownWidth = static_cast<LONG>((static_cast<std::int64_t>(size_.height) * size_.aspectX +
                                                size_.aspectY / 2) / size_.aspectY);
            // This bypasses SetWindowPosition, so positioned_ stays false and the next connection
            // may size the window again.
            window_->SetPosition(l, t, shownWidth > 0 ? shownWidth : size_.width, size_.height);
        }
    }
    return S_OK;
}

void VideoRenderer::DisconnectPin(PinBase*) {
    if (presenter_) {
        presenter_->Release();
        presenter_ = nullptr;
    }
    {
        std::lock_guard lock(formatMutex_);
        format_.reset();
        size_ = VideoSize{};
        source_ = RECT{};
        lastSample_.reset();
        unshown_.reset();
    }
    // Takes the window out of showing the colour key, so a later raw connection can show pictures.
    if (window_) window_->ShowPictures();
}

void VideoRenderer::ShowKeyNow() {
    COLORREF key = kDefaultColorKey;
    // The result is not checked: if the mixer writes nothing, the default key stands.
    presenter_->GetColorKeyColor(&key);
    window_->ShowKey(key);
}

// ---- state ---------------------------------------------------------------------------------

HRESULT VideoRenderer::OnStart() {
    if (autoShow_ && window_) window_->RequestShow();
    return S_OK;
}

HRESULT VideoRenderer::OnRun(REFERENCE_TIME) {
    if (autoShow_ && window_) window_->RequestShow();
    return S_OK;
}

HRESULT VideoRenderer::OnPause() {
    if (autoShow_ && window_) window_->RequestShow();
    return S_OK;
}

// ---- streaming -------------------------------------------------------------------------------

bool VideoRenderer::Draw(const MediaSample& sample, VideoPicturePipeline& pipeline, std::uint32_t* pixels,
                         std::ptrdiff_t strideBytes, int width, int height, bool gui) {
    std::optional<VideoFormat> format;
    RECT source{};
    {
        // Format and rectangle are copied together so they match each other, and the lock is not
        // held during the slow scaling.
        std::lock_guard lock(formatMutex_);
        format = format_;
        source = source_;
    }
    if (!format || width <= 0 || height <= 0) return false;
    auto picture = SamplePicture(*format, sample);
    // Each caller brings its own pipeline, streamPipeline_ from Scale and guiPipeline_ from
    // DrawLast, so the two threads can draw at the same time.
    if (!picture || !pipeline.Render(*picture, source, nullptr, pixels, strideBytes, RECT{0, 0, width, height}))
        return false;
    DrawOver(sample, format->width, format->height, source, pixels, strideBytes, width, height, gui);
    return true;
}

std::shared_ptr<const OverlayFrame> VideoRenderer::Scale(const MediaSample& sample) {
    const RECT into = window_->PictureRect();
    const int width = into.right - into.left;
    const int height = into.bottom - into.top;
    // An empty picture rectangle gives no image, and PrepareSample then skips the picture.
    if (width <= 0 || height <= 0) return nullptr;
    std::shared_ptr<OverlayFrame> image = streamFrames_.Take(width, height);
    if (!Draw(sample, streamPipeline_, image->pixels.data(), std::ptrdiff_t{width} * 4, width, height, false))
        return nullptr;
    return image;
}

void VideoRenderer::Show(const SamplePtr& sample, const std::shared_ptr<const OverlayFrame>& image) {
    // With the overlay the image is ignored, and callers pass null. In window mode a null image
    // shows nothing and is not counted.
    if (presenter_) {
        presenter_->Present(*sample);
    } else if (image) {
        window_->ShowImage(image);
    } else {
        return;
    }
    ++framesShown_;
}

void VideoRenderer::Rescale() {
    if (!presenter_ && window_) window_->ShowLatestLater();
}

bool VideoRenderer::DrawLast(std::uint32_t* pixels, std::ptrdiff_t strideBytes, int width, int height) {
    SamplePtr last;
    {
        std::lock_guard lock(formatMutex_);
        // Copied out under the lock, so the streaming thread may replace lastSample_ while this
        // one is being drawn.
        last = lastSample_;
    }
    if (!last || presenter_) return false;
    return Draw(*last, guiPipeline_, pixels, strideBytes, width, height, true);
}

void VideoRenderer::TakeWithoutWaiting(const SamplePtr& sample, bool passedOver) {
    std::lock_guard lock(formatMutex_);
    lastSample_ = sample;
    // A picture that goes on to the window clears an older one passed over, which must not appear
    // after it at the end of the stream.
    unshown_ = passedOver ? sample : nullptr;
}

bool VideoRenderer::TakeUnclocked(const SamplePtr& sample) {
    // While paused, before the first picture has been shown, or with a clock, the sample takes the
    // normal path.
    if (State() != State_Running || !Prerolled() || Clock()) return false;
    const auto now = std::chrono::steady_clock::now();
    // The interval counts from the last picture passed on, not from those dropped. With one passed
    // on at 0 ms, a picture at 10 ms is passed over, and one at 45 ms goes on if nothing is still
    // pending.
    if (now - unclockedShown_ < kUnclockedInterval || (presenter_ ? presenter_->FramePending() : window_->ImagePending())) {
        // Without a clock pictures come far faster than anyone can watch them: this
        // one would replace the waiting one before the screen showed it, or follow
        // the last shown sooner than a usual frame rate, so it is neither scaled nor
        // mixed and costs only its decoding. The last one passed over shows at the
        // end of the stream.
        if (presenter_) presenter_->PassOver(*sample);
        TakeWithoutWaiting(sample, true);
        return true;
    }
    unclockedShown_ = now;
    // Overlay frames need no scaling, so the normal path hands them to the mixer.
    if (presenter_) return false;
    // The window scales it on the GUI thread: scaling here would stop the decoder
    // once the few pictures between it and us are queued.
    TakeWithoutWaiting(sample, false);
    window_->ShowLatestLater();
    // Counted when handed over, as DrawLast does not count its paints.
    ++framesShown_;
    return true;
}

HRESULT VideoRenderer::PrepareSample(InputPinBase* pin, const SamplePtr& sample) {
    if (const AM_MEDIA_TYPE* mt = sample->GetMediaType()) {
        if (FAILED(CheckPinType(pin, *mt))) return VFW_E_TYPE_NOT_ACCEPTED;
        // The new type must be in place before the sample is scaled or left to the GUI thread, as
        // both read format_.
        TakeType(*mt);
    }
    if (TakeUnclocked(sample)) return S_FALSE;
    prepared_.reset();  // a picture left by a flush or stop goes back to the stash first
    if (!presenter_) {
        prepared_ = Scale(*sample);
        // lastSample_ is not touched in this case, so redraws keep using the last good picture.
        if (!prepared_) return S_FALSE;  // a damaged or short picture: skip it, keep playing
    }
    std::lock_guard lock(formatMutex_);
    lastSample_ = sample;
    // This picture is newer than any passed over, so the end of the stream has nothing left to
    // show.
    unshown_.reset();
    return S_OK;
}

// Leaves prepared_ in place; Render takes it later and, with prerolled set, lets it go without
// showing it twice.
void VideoRenderer::Preroll(const SamplePtr& sample) { Show(sample, prepared_); }

HRESULT VideoRenderer::Render(InputPinBase*, const SamplePtr& sample, bool prerolled) {
    // Moved out even when it is not shown, so the filter does not hold the frame beyond this call.
    std::shared_ptr<const OverlayFrame> image = std::move(prepared_);
    if (!prerolled) Show(sample, image);
    return S_OK;
}

void VideoRenderer::OnEndOfStream() {
    SamplePtr unshown;
    {
        std::lock_guard lock(formatMutex_);
        // Taken out under the lock, which must be free again before Scale, because Draw locks it
        // too.
        unshown = std::move(unshown_);
    }
    if (unshown && presenter_) {
        Show(unshown, nullptr);
    } else if (unshown) {
        if (auto image = Scale(*unshown)) Show(unshown, image);
    }
}

void VideoRenderer::OnFlushed() {
    // prepared_ is not guarded by the mutex. lastSample_ is kept on purpose of redraws: after a
    // flush the window can still repaint the old picture until a new one arrives.
    prepared_.reset();
    std::lock_guard lock(formatMutex_);
    unshown_.reset();
}

}  // namespace vantaro
