/*
 * Adds layer inputs and a bitmap to a video renderer, blending them into each picture it draws.
 * The base class handles the picture input; calls for layer pins are caught here, and their
 * samples go into a timeline per layer. DrawOver takes a copy of the mix settings, picks the
 * layers due at the picture's time and blends them from back to front. Setters change the shared
 * mix under mixMutex_. When no moving picture would soon show a change, a message to notify_ has
 * the current picture drawn again.
 */
#include "platform/dshow/filters/video_output/VideoMixingRenderer.h"

#include "platform/dshow/filters/video_output/MixerPages.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/win/loop/Gui.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/windows/Window.h"

#include <algorithm>
#include <cmath>

namespace vantaro {

namespace {

constexpr UINT kLayerChanged = WM_APP + 0x321;
// A picture older than this while running counts as a still.
constexpr std::chrono::milliseconds kStill{250};

// Not-a-number and infinite edges fail, as do empty or reversed rectangles. Edges outside 0 to 1
// pass: left -0.5 with right 0.5 is valid.
bool ValidRect(const NORMALIZEDRECT& r) {
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom) &&
           r.right > r.left && r.bottom > r.top;
}

// The comparison is exact, so a rectangle even slightly off the whole area makes DrawOver blend
// the picture instead of leaving it in place.
bool Full(const NORMALIZEDRECT& r) { return r.left == 0 && r.top == 0 && r.right == 1 && r.bottom == 1; }

// Nanoseconds on the steady clock, so setting the system time cannot make a moving picture look
// still or the reverse.
std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

VideoMixingRenderer::VideoMixingRenderer() : VideoRenderer(CLSID_VideoMixingRenderer, u"VMR Input0") {
    for (std::size_t i = 0; i < kLayers; ++i) {
        // The digit follows from the index: layer 0 becomes "VMR Input1", after the base's "VMR
        // Input0". The layer keeps a plain pointer, while AddPin takes over the pin itself.
        auto pin = std::make_unique<InputPinBase>(this, u"VMR Input" + std::u16string(1, static_cast<char16_t>(u'1' + i)));
        layers_[i].pin = pin.get();
        AddPin(std::move(pin));
    }
    // Larger lies further back: the picture behind the layers, the layers in input order.
    for (std::size_t i = 0; i < kStreams; ++i) mix_.streams[i].z = static_cast<DWORD>(kStreams - 1 - i);
    // Posted messages are handled on the thread that made this window, so streaming threads can
    // ask for a redraw without calling Rescale themselves.
    notify_ = AllocateHWnd([this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg != kLayerChanged) return DefWindowProc(hwnd, msg, wParam, lParam);
        Rescale();
        return 0;
    });
}

VideoMixingRenderer::~VideoMixingRenderer() {
    // The window's handler captures this object, so the window must not outlive it.
    DeallocateHWnd(notify_);
}

// Null means the pin is not a layer input; the pin calls below then leave the work to the base
// renderer.
VideoMixingRenderer::Layer* VideoMixingRenderer::LayerOf(PinBase* pin) {
    for (Layer& layer : layers_)
        if (layer.pin == pin) return &layer;
    return nullptr;
}

HRESULT VideoMixingRenderer::CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) {
    if (LayerOf(pin)) return ReadLayerFormat(mt) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    return VideoRenderer::CheckPinType(pin, mt);
}

HRESULT VideoMixingRenderer::ConnectPin(PinBase* pin, IPin* peer) {
    if (Layer* layer = LayerOf(pin)) {
        // The lock keeps the format from changing while ReceiveSample reads a sample by it.
        // Clearing the timeline drops pictures left from an earlier connection.
        std::lock_guard lock(layer->typeMutex);
        layer->format = ReadLayerFormat(pin->MediaType());
        layer->timeline.Clear();
        return layer->format ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    return VideoRenderer::ConnectPin(pin, peer);
}

void VideoMixingRenderer::DisconnectPin(PinBase* pin) {
    if (Layer* layer = LayerOf(pin)) {
        {
            std::lock_guard lock(layer->typeMutex);
            layer->format.reset();
        }
        layer->timeline.Clear();
        return;
    }
    VideoRenderer::DisconnectPin(pin);
}

HRESULT VideoMixingRenderer::ReceiveSample(InputPinBase* pin, const SamplePtr& sample) {
    Layer* layer = LayerOf(pin);
    if (!layer) {
        // Only the picture input sets this time. Layer arrivals and setting changes compare
        // against it to tell whether the picture is still moving.
        lastPicture_ = Now();
        return VideoRenderer::ReceiveSample(pin, sample);
    }
    std::shared_ptr<const LayerPicture> picture;
    {
        std::lock_guard lock(layer->typeMutex);
        // A type carried by a sample applies to that sample and those after it. If it cannot be
        // read, the sample is refused and the former format stays.
        if (const AM_MEDIA_TYPE* mt = sample->GetMediaType()) {
            auto format = ReadLayerFormat(*mt);
            if (!format) return VFW_E_TYPE_NOT_ACCEPTED;
            layer->format = format;
        }
        if (!layer->format) return VFW_E_NOT_CONNECTED;
        // Read under the lock, so a disconnect cannot reset the format halfway through.
        picture = ReadLayerSample(*layer->format, *sample);
    }
    if (!picture) return S_OK;  // a short sample: skip it
    // Added before the message is posted, so that the redraw already finds it.
    layer->timeline.Add(std::move(picture));
    // Moving pictures take the new layer with the next frame; a still one is redrawn.
    if (State() != State_Running || Now() - lastPicture_.load() > std::chrono::nanoseconds(kStill).count())
        PostMessage(notify_, kLayerChanged, 0, 0);
    return S_OK;
}

HRESULT VideoMixingRenderer::ReceiveEndOfStream(InputPinBase* pin) {
    // The end of a layer's stream does not end playback; only the picture input's end reaches the
    // base renderer.
    return LayerOf(pin) ? S_OK : VideoRenderer::ReceiveEndOfStream(pin);
}

HRESULT VideoMixingRenderer::ReceiveBeginFlush(InputPinBase* pin) {
    if (Layer* layer = LayerOf(pin)) {
        // Layer flushes stay within the layer: its pictures go, and the base renderer's streaming
        // state is not touched.
        layer->timeline.Clear();
        return S_OK;
    }
    return VideoRenderer::ReceiveBeginFlush(pin);
}

HRESULT VideoMixingRenderer::ReceiveEndFlush(InputPinBase* pin) {
    if (Layer* layer = LayerOf(pin)) {
        // What was arriving when the flush began is in by now; it belongs to what was
        // flushed (the overlay mixer does the same).
        layer->timeline.Clear();
        return S_OK;
    }
    return VideoRenderer::ReceiveEndFlush(pin);
}

HRESULT VideoMixingRenderer::ReceiveNewSegment(InputPinBase* pin, REFERENCE_TIME start, REFERENCE_TIME stop,
                                               double rate) {
    return LayerOf(pin) ? S_OK : VideoRenderer::ReceiveNewSegment(pin, start, stop, rate);
}

void* VideoMixingRenderer::QueryOther(REFIID riid) {
    if (IVMRMixerControl::Implements(riid)) return static_cast<IVMRMixerControl*>(this);
    if (IVMRMixerBitmap::Implements(riid)) return static_cast<IVMRMixerBitmap*>(this);
    if (ISpecifyPropertyPages::Implements(riid)) return static_cast<ISpecifyPropertyPages*>(this);
    return VideoRenderer::QueryOther(riid);
}

// Asks for a redraw unless the next picture will soon show the change anyway. While running, a
// last picture 40 ms old posts nothing, and one 300 ms old exceeds kStill and posts. When paused
// or stopped it posts each time.
void VideoMixingRenderer::MixChanged() {
    if (State() != State_Running || Now() - lastPicture_.load() > std::chrono::nanoseconds(kStill).count())
        PostMessage(notify_, kLayerChanged, 0, 0);
}

// ---- IVMRMixerControl ------------------------------------------------------------------

HRESULT VideoMixingRenderer::SetAlpha(DWORD dwStreamID, float Alpha) {
    // Written as a negated range test so that not-a-number is refused too: both its comparisons
    // are false.
    if (dwStreamID >= kStreams || !(Alpha >= 0.0f && Alpha <= 1.0f)) return E_INVALIDARG;
    {
        std::lock_guard lock(mixMutex_);
        mix_.streams[dwStreamID].alpha = Alpha;
    }
    MixChanged();
    return S_OK;
}

HRESULT VideoMixingRenderer::GetAlpha(DWORD dwStreamID, float* pAlpha) {
    if (!pAlpha) return E_POINTER;
    if (dwStreamID >= kStreams) return E_INVALIDARG;
    std::lock_guard lock(mixMutex_);
    *pAlpha = mix_.streams[dwStreamID].alpha;
    return S_OK;
}

HRESULT VideoMixingRenderer::SetZOrder(DWORD dwStreamID, DWORD dwZ) {
    if (dwStreamID >= kStreams) return E_INVALIDARG;
    {
        std::lock_guard lock(mixMutex_);
        // Any value is accepted, and streams may share one; DrawOver then keeps them in input
        // order.
        mix_.streams[dwStreamID].z = dwZ;
    }
    MixChanged();
    return S_OK;
}

HRESULT VideoMixingRenderer::GetZOrder(DWORD dwStreamID, DWORD* pZ) {
    if (!pZ) return E_POINTER;
    if (dwStreamID >= kStreams) return E_INVALIDARG;
    std::lock_guard lock(mixMutex_);
    *pZ = mix_.streams[dwStreamID].z;
    return S_OK;
}

HRESULT VideoMixingRenderer::SetOutputRect(DWORD dwStreamID, const NORMALIZEDRECT* pRect) {
    if (!pRect) return E_POINTER;
    if (dwStreamID >= kStreams || !ValidRect(*pRect)) return E_INVALIDARG;
    {
        std::lock_guard lock(mixMutex_);
        mix_.streams[dwStreamID].place = *pRect;
    }
    MixChanged();
    return S_OK;
}

HRESULT VideoMixingRenderer::GetOutputRect(DWORD dwStreamID, NORMALIZEDRECT* pRect) {
    if (!pRect) return E_POINTER;
    if (dwStreamID >= kStreams) return E_INVALIDARG;
    std::lock_guard lock(mixMutex_);
    *pRect = mix_.streams[dwStreamID].place;
    return S_OK;
}

HRESULT VideoMixingRenderer::SetBackgroundClr(COLORREF ClrBkg) {
    {
        std::lock_guard lock(mixMutex_);
        // The top byte is dropped, so GetBackgroundClr may return less than was set.
        mix_.background = ClrBkg & 0x00FFFFFFu;
    }
    MixChanged();
    return S_OK;
}

HRESULT VideoMixingRenderer::GetBackgroundClr(COLORREF* lpClrBkg) {
    if (!lpClrBkg) return E_POINTER;
    std::lock_guard lock(mixMutex_);
    *lpClrBkg = mix_.background;
    return S_OK;
}

HRESULT VideoMixingRenderer::SetMixingPrefs(DWORD dwMixerPrefs) {
    std::lock_guard lock(mixMutex_);
    mix_.prefs = dwMixerPrefs;
    return S_OK;
}

HRESULT VideoMixingRenderer::GetMixingPrefs(DWORD* pdwMixerPrefs) {
    if (!pdwMixerPrefs) return E_POINTER;
    std::lock_guard lock(mixMutex_);
    *pdwMixerPrefs = mix_.prefs;
    return S_OK;
}

// ---- IVMRMixerBitmap -------------------------------------------------------------------

HRESULT VideoMixingRenderer::SetAlphaBitmap(const VMRALPHABITMAP* pBmpParms) {
    return BitmapChanged(bitmap_.Set(pBmpParms));
}

HRESULT VideoMixingRenderer::UpdateAlphaBitmapParameters(const VMRALPHABITMAP* pBmpParms) {
    return BitmapChanged(bitmap_.Update(pBmpParms));
}

// A failed call leaves the mix as it was. On success the picture and its place are copied under
// one lock, so a draw never pairs a new bitmap with an old place. The incoming result is returned
// as it is.
HRESULT VideoMixingRenderer::BitmapChanged(HRESULT hr) {
    if (FAILED(hr)) return hr;
    {
        std::lock_guard lock(mixMutex_);
        mix_.bitmap = bitmap_.Picture();
        mix_.bitmapPlace = bitmap_.Place();
    }
    MixChanged();
    return hr;
}

HRESULT VideoMixingRenderer::GetAlphaBitmapParameters(VMRALPHABITMAP* pBmpParms) { return bitmap_.Get(pBmpParms); }

// ---- mixing ----------------------------------------------------------------------------

void VideoMixingRenderer::DrawOver(const MediaSample& sample, int videoWidth, int videoHeight, const RECT& crop,
                                   std::uint32_t* pixels, std::ptrdiff_t strideBytes, int width, int height, bool gui) {
    // Each of the two kinds of caller has its own buffers, so a redraw on the GUI thread does not
    // disturb a draw on the streaming thread.
    Blending& b = gui ? gui_ : stream_;
    Mix mix;
    {
        std::lock_guard lock(mixMutex_);
        // One draw works from one consistent copy, and setters need not wait while it blends.
        mix = mix_;
    }
    REFERENCE_TIME start = 0, stop = 0;
    const std::optional<REFERENCE_TIME> time =
        sample.GetTime(&start, &stop) ? std::optional<REFERENCE_TIME>(start) : std::nullopt;
    // Indexed by stream: 0 is the picture, and layer i is stream i + 1. Entry 0 stays empty unless
    // the picture itself must be blended.
    std::array<std::shared_ptr<const LayerPicture>, kStreams> due;
    for (std::size_t i = 0; i < kLayers; ++i)
        if (layers_[i].pin->IsConnected()) due[i + 1] = layers_[i].timeline.At(time);

    const StreamMix& picture = mix.streams[0];
    // The picture can stay where it is in the buffer if it fills the output, is opaque and has no
    // due layer behind it. A layer with an equal z does not count as behind, since the stable sort
    // puts stream 0 first.
    bool pictureAsItCame = Full(picture.place) && picture.alpha >= 1;
    for (std::size_t i = 1; i < kStreams; ++i)
        if (due[i] && mix.streams[i].z > picture.z) pictureAsItCame = false;
    if (!pictureAsItCame) {
        // The picture becomes a stream like the others, laid over the background.
        b.picture.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        const COLORREF bg = mix.background;
        // COLORREF holds red in its low byte, the pixels hold blue there, so the two swap:
        // 0x00336699 becomes 0xFF996633.
        const std::uint32_t fill = 0xFF000000u | ((bg & 0xFF) << 16) | (bg & 0xFF00) | ((bg >> 16) & 0xFF);
        for (int y = 0; y < height; ++y) {
            // The stride counts bytes and may differ from width * 4, so rows are found through a
            // byte pointer; the kept copy has no gaps between rows.
            auto* row = reinterpret_cast<std::uint32_t*>(reinterpret_cast<BYTE*>(pixels) + y * strideBytes);
            std::uint32_t* kept = b.picture.data() + static_cast<std::size_t>(y) * width;
            for (int x = 0; x < width; ++x) {
                // Each pixel is saved before the background replaces it. Full alpha is forced
                // because the copy is now blended as a layer, where the top byte counts.
                kept[x] = row[x] | 0xFF000000u;
                row[x] = fill;
            }
        }
        due[0] = MakeLayerPicture(reinterpret_cast<const BYTE*>(b.picture.data()), width, height,
                                  static_cast<std::ptrdiff_t>(width) * 4);
    }

    // Stream numbers, sorted instead of the streams themselves so that they still index due and
    // mix.streams. With z values 0, 1, 0 the order becomes 1, 0, 2.
    std::array<std::size_t, kStreams> order{};
    for (std::size_t i = 0; i < kStreams; ++i) order[i] = i;
    // Furthest back first; equal values in input order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t c) { return mix.streams[a].z > mix.streams[c].z; });
    // The two lists run in parallel: entry n of places belongs to entry n of due, so both are
    // always pushed together.
    b.due.clear();
    b.places.clear();
    for (std::size_t i : order) {
        // Skips layers with nothing to show, and also the picture when it was left in the buffer.
        if (!due[i]) continue;
        b.due.push_back(due[i]);
        b.places.push_back(LayerPlacement{mix.streams[i].place, mix.streams[i].alpha, i == 0});
    }
    // Appended after the sorted streams, so the bitmap lies over them whatever their z values.
    if (mix.bitmap) {
        b.due.push_back(mix.bitmap);
        b.places.push_back(LayerPlacement{mix.bitmapPlace, 1, true});
    }
    // With no layer, no bitmap and an untouched picture, the buffer stays exactly as it was passed
    // in.
    if (!b.due.empty())
        b.blender.Draw(b.due, b.places, videoWidth, videoHeight, crop, RECT{0, 0, width, height}, pixels, strideBytes);
}

HRESULT VideoMixingRenderer::GetPages(CAUUID* pPages) { return FillPages(pPages, {CLSID_VideoMixingRendererPropertyPage}); }

}  // namespace vantaro
