#include "platform/dshow/filters/video_output/OverlayMixer.h"

#include "platform/dshow/filters/video_output/MixerPages.h"
#include "platform/dshow/filters/video_output/OverlayMixerPin.h"
#include "platform/dshow/filters/picture/VideoPictureFit.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/base/OutputPinBase.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/win/loop/Gui.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/pixels/ScreenRects.h"
#include "platform/win/windows/Window.h"

#include <algorithm>
#include <cstring>

namespace vantaro {

namespace {

constexpr UINT kUpdateSize = WM_APP + 0x311;
constexpr UINT kUpdateColorKey = WM_APP + 0x312;
constexpr UINT kUpdateOverlay = WM_APP + 0x313;
constexpr UINT kLayerChanged = WM_APP + 0x314;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::size_t kOutputQueue = 3;
// ... and the bytes of two 8-bit 1280×720 pictures, since each queued frame keeps
// its decoded picture (one frame at 1920×1080 and above, besides the one the renderer
// holds until its time; 1080p60 still shows every frame).
constexpr std::size_t kOutputQueueBytes = 2 * 1280 * 720 * 3 / 2;
constexpr std::size_t kPendingFrames = 16;

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Black outside the picture rectangle `into` of a width × height frame.
void FillBars(std::uint32_t* pixels, int width, int height, const RECT& into) {
    const int top = std::clamp<int>(into.top, 0, height);
    const int bottom = std::clamp<int>(into.bottom, top, height);
    const int left = std::clamp<int>(into.left, 0, width);
    const int right = std::clamp<int>(into.right, left, width);
    auto row = [&](int y) { return pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); };
    std::fill(row(0), row(top), kBlack);
    for (int y = top; y < bottom; ++y) {
        std::fill(row(y), row(y) + left, kBlack);
        std::fill(row(y) + right, row(y) + width, kBlack);
    }
    std::fill(row(bottom), row(height), kBlack);
}

}  // namespace

OverlayMixer::OverlayMixer()
    : FilterBase(CLSID_OverlayMixer),
      outputSamples_(kOutputQueue + 2),
      key_(kDefaultColorKey) {
    auto in0 = std::make_unique<OverlayMixerPin>(this, u"Input0");
    input0_ = in0.get();
    AddPin(std::move(in0));
    for (std::size_t i = 0; i < kLayerInputs; ++i) {
        auto in = std::make_unique<OverlayMixerPin>(this, u"Input" + std::u16string(1, static_cast<char16_t>(u'1' + i)));
        layers_[i].pin = in.get();
        AddPin(std::move(in));
    }
    auto out = std::make_unique<OutputPinBase>(this, u"Output", kOutputQueue, kOutputQueueBytes);
    output_ = out.get();
    AddPin(std::move(out));
    surface_.SetColorKey(key_);

    EnsureGui();
    notify_ = AllocateHWnd([this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg == kLayerChanged) {
            Remix();
            return 0;
        }
        if (msg == kUpdateSize || msg == kUpdateColorKey || msg == kUpdateOverlay) return Dispatch(msg);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    });
}

OverlayMixer::~OverlayMixer() {
    DeallocateHWnd(notify_);
}

void* OverlayMixer::QueryOther(REFIID riid) {
    if (IDDrawExclModeVideo::Implements(riid)) return static_cast<IDDrawExclModeVideo*>(this);
    if (IOverlayPresenter::Implements(riid)) return static_cast<IOverlayPresenter*>(this);
    if (ISpecifyPropertyPages::Implements(riid)) return static_cast<ISpecifyPropertyPages*>(this);
    return nullptr;
}

HRESULT OverlayMixer::GetPages(CAUUID* pPages) { return FillPages(pPages, {CLSID_OverlayMixerPropertyPage}); }

// ---- reports ------------------------------------------------------------------------------

void OverlayMixer::Post(UINT message) { PostMessage(notify_, message, 0, 0); }

LRESULT OverlayMixer::Dispatch(UINT message) {
    ComPtr<IDDrawExclModeVideoCallback> callback;
    std::optional<VideoFormat> format;
    COLORREF key = 0;
    RECT destination{};
    {
        std::lock_guard lock(mutex_);
        callback = callback_;
        format = settings_.format;
        key = key_;
        destination = destination_;
    }
    if (!callback) return 0;
    if (message == kUpdateSize && format) {
        callback->OnUpdateSize(static_cast<DWORD>(format->width), static_cast<DWORD>(format->height), format->aspectX,
                               format->aspectY);
    } else if (message == kUpdateColorKey) {
        COLORKEY ck{CK_RGB, 0, key, key};
        callback->OnUpdateColorKey(&ck, key);
    } else if (message == kUpdateOverlay) {
        RECT source = format ? RECT{0, 0, format->width, format->height} : RECT{};
        callback->OnUpdateOverlay(FALSE, 0, TRUE, &source, &destination, TRUE, &source, &destination);
    }
    return 0;
}

// ---- IDDrawExclModeVideo ----------------------------------------------------------------------

HRESULT OverlayMixer::SetCallbackInterface(IDDrawExclModeVideoCallback* pCallback, DWORD) {
    std::lock_guard lock(mutex_);
    callback_ = pCallback;
    return S_OK;
}

HRESULT OverlayMixer::GetNativeVideoProps(DWORD* pdwVideoWidth, DWORD* pdwVideoHeight, DWORD* pdwPictAspectRatioX,
                                          DWORD* pdwPictAspectRatioY) {
    if (!pdwVideoWidth || !pdwVideoHeight || !pdwPictAspectRatioX || !pdwPictAspectRatioY) return E_POINTER;
    std::lock_guard lock(mutex_);
    if (!settings_.format) return VFW_E_NOT_CONNECTED;
    *pdwVideoWidth = static_cast<DWORD>(settings_.format->width);
    *pdwVideoHeight = static_cast<DWORD>(settings_.format->height);
    *pdwPictAspectRatioX = settings_.format->aspectX;
    *pdwPictAspectRatioY = settings_.format->aspectY;
    return S_OK;
}

// ---- settings -----------------------------------------------------------------------------------

void OverlayMixer::SetKey(COLORREF key) {
    HWND renderer = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (key_ == key) return;
        key_ = key;
        renderer = rendererWindow_;
    }
    surface_.SetColorKey(key);
    if (renderer) PostMessage(renderer, WM_OVERLAY_KEY_CHANGED, 0, 0);
    Post(kUpdateColorKey);
}

COLORREF OverlayMixer::Key() const {
    std::lock_guard lock(mutex_);
    return key_;
}

void OverlayMixer::SetMode(AM_ASPECT_RATIO_MODE mode) {
    {
        std::lock_guard lock(mutex_);
        settings_.mode = mode;
    }
    Remix();
}

AM_ASPECT_RATIO_MODE OverlayMixer::Mode() const {
    std::lock_guard lock(mutex_);
    return settings_.mode;
}

HRESULT OverlayMixer::SetColorControls(const DDCOLORCONTROL& values) {
    HRESULT hr;
    {
        std::lock_guard lock(mutex_);
        hr = settings_.controls.Set(values);
    }
    if (SUCCEEDED(hr)) Remix();
    return hr;
}

DDCOLORCONTROL OverlayMixer::ColorControls() const {
    std::lock_guard lock(mutex_);
    return settings_.controls.Get();
}

// ---- IOverlayPresenter ------------------------------------------------------------------------------

HRESULT OverlayMixer::SetDestination(HWND window, const RECT& screenRect) {
    bool resized = false;
    SamplePtr last;
    Settings now;
    {
        std::lock_guard lock(mutex_);
        rendererWindow_ = window;
        if (SameRect(destination_, screenRect)) return S_OK;
        destination_ = screenRect;
        const int width = screenRect.right - screenRect.left, height = screenRect.bottom - screenRect.top;
        resized = width != settings_.width || height != settings_.height;
        settings_.width = width;
        settings_.height = height;
        last = last_;
        now = settings_;
    }
    // A new size: the current picture is mixed for it first and goes to the surface
    // with the destination, so it shows in its new place at the next repaint. A move
    // keeps the frame as it is.
    if (resized && last) {
        surface_.SetDestination(screenRect, [&](OverlayFrame& frame) { return Mix(*last, now, gui_, frame); });
    } else {
        surface_.SetDestination(screenRect);
    }
    Post(kUpdateOverlay);
    return S_OK;
}

HRESULT OverlayMixer::SetSourceRect(const RECT* source) {
    {
        std::lock_guard lock(mutex_);
        settings_.sourceSet = source != nullptr;
        if (source) settings_.source = *source;
    }
    Remix();
    return S_OK;
}

HRESULT OverlayMixer::GetColorKeyColor(COLORREF* key) {
    if (!key) return E_POINTER;
    *key = Key();
    return S_OK;
}

HRESULT OverlayMixer::Present(const MediaSample& sample) {
    OverlayFrameHeader header;
    if (sample.GetSize() < sizeof(header)) return E_INVALIDARG;
    std::memcpy(&header, sample.GetPointer(), sizeof(header));
    SamplePtr input;
    Settings now;
    {
        std::lock_guard lock(mutex_);
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (it->serial != header.serial) continue;
            input = it->input;
            skipped_ += static_cast<std::uint64_t>(it - pending_.begin());
            pending_.erase(pending_.begin(), it + 1);
            break;
        }
        if (input) now = settings_;
    }
    if (!input) return E_INVALIDARG;  // not ours, or dropped by a flush
    // Mixed now, at its time, for where the picture shows now, straight into the
    // surface's frame: one frame of the window's size exists, and pictures passed
    // over are never mixed.
    if (!MixOnSurface(*input, now, present_)) return S_FALSE;  // a damaged picture: the previous one stays
    {
        std::lock_guard lock(mutex_);
        last_ = input;
    }
    ++presented_;
    return S_OK;
}

std::size_t OverlayMixer::PicturesWaiting() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

void OverlayMixer::PassOver(const MediaSample& sample) {
    OverlayFrameHeader header;
    if (sample.GetSize() < sizeof(header)) return;
    std::memcpy(&header, sample.GetPointer(), sizeof(header));
    std::lock_guard lock(mutex_);
    auto end = pending_.begin();
    while (end != pending_.end() && end->serial < header.serial) ++end;
    skipped_ += static_cast<std::uint64_t>(end - pending_.begin());
    pending_.erase(pending_.begin(), end);
}

// ---- mixing -------------------------------------------------------------------------------------------

OverlayMixer::Settings OverlayMixer::Snapshot() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

bool OverlayMixer::Mix(const MediaSample& sample, const Settings& s, Tools& tools, OverlayFrame& out) {
    if (!s.format) return false;
    auto picture = SamplePicture(*s.format, sample);
    if (!picture) return false;
    const int width = MixWidth(s);
    const int height = MixHeight(s);
    if (out.width != width || out.height != height) {
        out.width = width;
        out.height = height;
        out.pixels = OverlayFrame::Pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        out.blackAround = RECT{};
    }

    const RECT source = s.sourceSet ? s.source : RECT{0, 0, s.format->width, s.format->height};
    const VideoPlacement place =
        PlaceVideo(s.mode, source, s.format->width, s.format->height, s.format->aspectX, s.format->aspectY, width, height);

    std::uint32_t* pixels = out.pixels.data();
    // Pictures and layers draw only inside place.into: bars drawn into this frame
    // for the same place are still there.
    const RECT& was = out.blackAround;
    if (RectEmpty(was) || !RectsEqual(was, place.into)) {
        FillBars(pixels, width, height, place.into);
        out.blackAround = place.into;
    }
    if (!tools.picture.Render(*picture, place.crop, &s.controls, pixels, width * 4, place.into)) return false;

    // The layers due at the picture's time, over the picture's rectangle.
    if (DueLayers(sample, layers_, tools.due))
        tools.layers.Draw(tools.due, s.format->width, s.format->height, place.crop, place.into, pixels, width * 4);
    return true;
}

bool OverlayMixer::MixOnSurface(const MediaSample& sample, const Settings& s, Tools& tools) {
    // A picture that cannot be read leaves the frame on the surface untouched.
    if (!s.format || !HoldsPicture(*s.format, sample)) return false;
    return surface_.DrawFrame(MixWidth(s), MixHeight(s), [&](OverlayFrame& frame) { return Mix(sample, s, tools, frame); });
}

void OverlayMixer::Remix() {
    SamplePtr last;
    {
        std::lock_guard lock(mutex_);
        last = last_;
    }
    if (last) MixOnSurface(*last, Snapshot(), gui_);
}

// ---- pins ------------------------------------------------------------------------------------------------

HRESULT OverlayMixer::CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) {
    if (pin == output_) {
        return mt.majortype == MEDIATYPE_Video && mt.subtype == MEDIASUBTYPE_OverlayFrame ? S_OK
                                                                                           : VFW_E_TYPE_NOT_ACCEPTED;
    }
    if (pin != input0_ && ReadLayerFormat(mt)) return S_OK;
    return ReadVideoFormat(mt) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT OverlayMixer::GetPinType(PinBase* pin, int index, AM_MEDIA_TYPE* mt) {
    if (pin != output_ || index != 0) return VFW_S_NO_MORE_ITEMS;
    std::optional<VideoFormat> format;
    {
        std::lock_guard lock(mutex_);
        format = settings_.format;
    }
    if (!format) return VFW_S_NO_MORE_ITEMS;  // the video must come in first
    *mt = AM_MEDIA_TYPE{};
    mt->majortype = MEDIATYPE_Video;
    mt->subtype = MEDIASUBTYPE_OverlayFrame;
    mt->formattype = FORMAT_VideoInfo2;
    mt->bFixedSizeSamples = FALSE;
    auto* vih = reinterpret_cast<VIDEOINFOHEADER2*>(AllocFormatBuffer(*mt, sizeof(VIDEOINFOHEADER2)));
    if (!vih) return E_OUTOFMEMORY;
    *vih = VIDEOINFOHEADER2{};
    vih->rcSource = RECT{0, 0, format->width, format->height};
    vih->dwPictAspectRatioX = format->aspectX;
    vih->dwPictAspectRatioY = format->aspectY;
    vih->bmiHeader.biWidth = format->width;
    vih->bmiHeader.biHeight = -format->height;
    vih->bmiHeader.biBitCount = 32;
    return S_OK;
}

OverlayMixer::LayerInput* OverlayMixer::LayerOf(PinBase* pin) {
    for (LayerInput& layer : layers_)
        if (layer.pin == pin) return &layer;
    return nullptr;
}

HRESULT OverlayMixer::ConnectPin(PinBase* pin, IPin*) {
    if (pin == output_) return S_OK;
    if (LayerInput* layer = LayerOf(pin)) {
        std::lock_guard lock(layer->typeMutex);
        layer->argb = ReadLayerFormat(pin->MediaType());
        layer->raw = layer->argb ? std::nullopt : ReadVideoFormat(pin->MediaType());
        layer->timeline.Clear();
        return S_OK;
    }
    auto format = ReadVideoFormat(pin->MediaType());
    std::lock_guard lock(mutex_);
    settings_.format = format;
    settings_.sourceSet = false;
    Post(kUpdateSize);
    return S_OK;
}

HRESULT OverlayMixer::ReceiveLayer(LayerInput& layer, const MediaSample& sample) {
    std::lock_guard lock(layer.typeMutex);
    if (const AM_MEDIA_TYPE* mt = sample.GetMediaType()) {
        layer.argb = ReadLayerFormat(*mt);
        layer.raw = layer.argb ? std::nullopt : ReadVideoFormat(*mt);
        if (!layer.argb && !layer.raw) return VFW_E_TYPE_NOT_ACCEPTED;
    }
    std::shared_ptr<const LayerPicture> picture;
    if (layer.argb) {
        picture = ReadLayerSample(*layer.argb, sample);
    } else if (layer.raw) {
        auto source = SamplePicture(*layer.raw, sample);
        if (!source) return S_OK;
        const int w = layer.raw->width;
        const int h = layer.raw->height;
        layer.converted.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        if (!layer.convert.Render(*source, RECT{0, 0, w, h}, nullptr, layer.converted.data(), w * 4, RECT{0, 0, w, h}))
            return S_OK;
        auto made = MakeLayerPicture(reinterpret_cast<const BYTE*>(layer.converted.data()), w, h, w * 4, true);
        if (made) {
            auto timed = std::const_pointer_cast<LayerPicture>(made);
            REFERENCE_TIME start = 0, stop = 0;
            if (sample.GetTime(&start, &stop)) timed->start = start;
            picture = std::move(timed);
        }
    }
    if (!picture) return S_OK;  // a short sample: skip it
    layer.timeline.Add(std::move(picture));
    Post(kLayerChanged);
    return S_OK;
}

void OverlayMixer::DisconnectPin(PinBase* pin) {
    if (pin == output_) {
        {
            std::lock_guard lock(mutex_);
            rendererWindow_ = nullptr;
            destination_ = RECT{};
            settings_.width = settings_.height = 0;
        }
        surface_.SetDestination(RECT{});
        surface_.ClearFrame();
        return;
    }
    if (LayerInput* layer = LayerOf(pin)) {
        {
            std::lock_guard lock(layer->typeMutex);
            layer->argb.reset();
            layer->raw.reset();
        }
        layer->timeline.Clear();
        return;
    }
    std::lock_guard lock(mutex_);
    settings_.format.reset();
    last_.reset();
    pending_.clear();
}

HRESULT OverlayMixer::ReceiveSample(InputPinBase* pin, const SamplePtr& sample) {
    if (LayerInput* layer = LayerOf(pin)) return ReceiveLayer(*layer, *sample);
    if (const AM_MEDIA_TYPE* mt = sample->GetMediaType()) {
        auto format = ReadVideoFormat(*mt);
        if (!format) return VFW_E_TYPE_NOT_ACCEPTED;
        std::lock_guard lock(mutex_);
        settings_.format = format;
        settings_.sourceSet = false;
        typeChanged_ = true;
        Post(kUpdateSize);
    }

    Settings settings = Snapshot();
    // A damaged or short picture is skipped here; the frame itself is mixed when it
    // is shown (Present).
    if (!settings.format || !HoldsPicture(*settings.format, *sample)) return S_OK;
    const bool sized = settings.width > 0 && settings.height > 0;
    SamplePtr out = outputSamples_.Get();
    OverlayFrameHeader header{sized ? settings.width : settings.format->width,
                              sized ? settings.height : settings.format->height, 0};
    bool announce = false;
    {
        std::lock_guard lock(mutex_);
        header.serial = nextSerial_++;
        pending_.push_back(Pending{header.serial, sample});
        if (pending_.size() > kPendingFrames) pending_.pop_front();
        if (!last_) last_ = sample;
        announce = typeChanged_;
        typeChanged_ = false;
    }
    out->Assign(reinterpret_cast<const BYTE*>(&header), sizeof(header));
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    if (sample->GetTime(&start, &stop)) out->SetTime(start, stop);
    out->SetSyncPoint(true);
    out->SetDiscontinuity(sample->IsDiscontinuity());
    if (announce) {
        AM_MEDIA_TYPE mt{};
        if (GetPinType(output_, 0, &mt) == S_OK) {
            out->SetMediaType(mt);
            FreeMediaType(mt);
        }
    }
    HRESULT hr = output_->Deliver(std::move(out), sample->GetSize());
    return FAILED(hr) ? hr : S_OK;
}

HRESULT OverlayMixer::ReceiveEndOfStream(InputPinBase* pin) {
    if (pin == input0_) output_->DeliverEndOfStream();
    return S_OK;
}

HRESULT OverlayMixer::ReceiveBeginFlush(InputPinBase* pin) {
    if (LayerInput* layer = LayerOf(pin)) {
        layer->timeline.Clear();
        return S_OK;
    }
    {
        std::lock_guard lock(mutex_);
        pending_.clear();
    }
    output_->DeliverBeginFlush();
    return S_OK;
}

HRESULT OverlayMixer::ReceiveEndFlush(InputPinBase* pin) {
    if (LayerInput* layer = LayerOf(pin)) {
        // A layer picture that was arriving when the flush began is in by now (the pin
        // waits for it before the flush ends); it belongs to what was flushed, and with
        // its old time it would hide the layer pictures of what follows.
        layer->timeline.Clear();
        Post(kLayerChanged);
        return S_OK;
    }
    if (pin == input0_) output_->DeliverEndFlush();
    return S_OK;
}

HRESULT OverlayMixer::ReceiveNewSegment(InputPinBase* pin, REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
    if (pin == input0_) output_->DeliverNewSegment(start, stop, rate);
    return S_OK;
}

}  // namespace vantaro
