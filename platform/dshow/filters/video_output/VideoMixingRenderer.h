// The video mixing renderer: the video renderer with layers. "VMR Input0" takes the
// picture (whatever the plain video renderer takes); "VMR Input1" and "VMR Input2"
// take ARGB32 layers (PictureLayers.h: DVD sub-pictures, captions), drawn over the
// picture in that order after it has been scaled to the window, so they scale with
// it. Everything else (window, IVideoWindow, IBasicVideo2, timing, end of stream) is
// the video renderer's.
//
// A layer that changes while the picture stands still (paused, or a still frame
// running) shows at once: the last picture is drawn again on the GUI thread.
#pragma once

#include "platform/dshow/filters/picture/PictureLayers.h"
#include "platform/dshow/filters/video_output/VideoRenderer.h"
#include "platform/com/PropertyPages.h"

#include <chrono>

namespace vantaro {

class VideoMixingRenderer : public VideoRenderer, public ISpecifyPropertyPages {
public:
    VideoMixingRenderer();
    ~VideoMixingRenderer() override;

    HRESULT QueryInterface(REFIID riid, void** ppv) override { return VideoRenderer::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return VideoRenderer::AddRef(); }
    ULONG Release() override { return VideoRenderer::Release(); }
    // ISpecifyPropertyPages: the layers page (MixerPages.h).
    HRESULT GetPages(CAUUID* pPages) override;

    HRESULT CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) override;
    HRESULT ConnectPin(PinBase* pin, IPin* peer) override;
    void DisconnectPin(PinBase* pin) override;
    HRESULT ReceiveSample(InputPinBase* pin, const SamplePtr& sample) override;
    HRESULT ReceiveEndOfStream(InputPinBase* pin) override;
    HRESULT ReceiveBeginFlush(InputPinBase* pin) override;
    HRESULT ReceiveEndFlush(InputPinBase* pin) override;
    HRESULT ReceiveNewSegment(InputPinBase* pin, REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

protected:
    void* QueryOther(REFIID riid) override;
    void DrawOver(const MediaSample& sample, int videoWidth, int videoHeight, const RECT& crop, std::uint32_t* pixels,
                  std::ptrdiff_t strideBytes, int width, int height, bool gui) override;

private:
    struct Layer {
        InputPinBase* pin = nullptr;
        std::mutex typeMutex;
        std::optional<LayerFormat> format;
        LayerTimeline timeline;
    };
    static constexpr std::size_t kLayers = 2;
    Layer* LayerOf(PinBase* pin);

    Layer layers_[kLayers];
    struct Blending {
        LayerBlender blender;
        std::vector<std::shared_ptr<const LayerPicture>> due;
    };
    Blending stream_;
    Blending gui_;
    HWND notify_ = nullptr;  // message-only window: redraw after a layer change
    std::atomic<std::int64_t> lastPicture_{0};  // steady-clock nanoseconds of the last picture in
};

}  // namespace vantaro
