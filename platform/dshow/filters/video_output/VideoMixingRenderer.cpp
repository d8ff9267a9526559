#include "platform/dshow/filters/video_output/VideoMixingRenderer.h"

#include "platform/dshow/filters/video_output/MixerPages.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/win/loop/Gui.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/windows/Window.h"

namespace vantaro {

namespace {

constexpr UINT kLayerChanged = WM_APP + 0x321;
// A picture older than this while running counts as a still.
constexpr std::chrono::milliseconds kStill{250};

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

VideoMixingRenderer::VideoMixingRenderer() : VideoRenderer(CLSID_VideoMixingRenderer, u"VMR Input0") {
    for (std::size_t i = 0; i < kLayers; ++i) {
        auto pin = std::make_unique<InputPinBase>(this, u"VMR Input" + std::u16string(1, static_cast<char16_t>(u'1' + i)));
        layers_[i].pin = pin.get();
        AddPin(std::move(pin));
    }
    notify_ = AllocateHWnd([this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg != kLayerChanged) return DefWindowProc(hwnd, msg, wParam, lParam);
        Rescale();
        return 0;
    });
}

VideoMixingRenderer::~VideoMixingRenderer() {
    DeallocateHWnd(notify_);
}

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
        lastPicture_ = Now();
        return VideoRenderer::ReceiveSample(pin, sample);
    }
    std::shared_ptr<const LayerPicture> picture;
    {
        std::lock_guard lock(layer->typeMutex);
        if (const AM_MEDIA_TYPE* mt = sample->GetMediaType()) {
            auto format = ReadLayerFormat(*mt);
            if (!format) return VFW_E_TYPE_NOT_ACCEPTED;
            layer->format = format;
        }
        if (!layer->format) return VFW_E_NOT_CONNECTED;
        picture = ReadLayerSample(*layer->format, *sample);
    }
    if (!picture) return S_OK;  // a short sample: skip it
    layer->timeline.Add(std::move(picture));
    // Moving pictures take the new layer with the next frame; a still one is redrawn.
    if (State() != State_Running || Now() - lastPicture_.load() > std::chrono::nanoseconds(kStill).count())
        PostMessage(notify_, kLayerChanged, 0, 0);
    return S_OK;
}

HRESULT VideoMixingRenderer::ReceiveEndOfStream(InputPinBase* pin) {
    return LayerOf(pin) ? S_OK : VideoRenderer::ReceiveEndOfStream(pin);
}

HRESULT VideoMixingRenderer::ReceiveBeginFlush(InputPinBase* pin) {
    if (Layer* layer = LayerOf(pin)) {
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

void VideoMixingRenderer::DrawOver(const MediaSample& sample, int videoWidth, int videoHeight, const RECT& crop,
                                   std::uint32_t* pixels, std::ptrdiff_t strideBytes, int width, int height, bool gui) {
    Blending& b = gui ? gui_ : stream_;
    if (DueLayers(sample, layers_, b.due))
        b.blender.Draw(b.due, videoWidth, videoHeight, crop, RECT{0, 0, width, height}, pixels, strideBytes);
}

void* VideoMixingRenderer::QueryOther(REFIID riid) {
    if (ISpecifyPropertyPages::Implements(riid)) return static_cast<ISpecifyPropertyPages*>(this);
    return VideoRenderer::QueryOther(riid);
}

HRESULT VideoMixingRenderer::GetPages(CAUUID* pPages) { return FillPages(pPages, {CLSID_VideoMixingRendererPropertyPage}); }

}  // namespace vantaro
