// The video mixing renderer: the video renderer with layers. "VMR Input0" takes the
// picture (whatever the plain video renderer takes); "VMR Input1" and "VMR Input2"
// take ARGB32 layers (PictureLayers.h: DVD sub-pictures, captions), drawn over the
// picture in that order after it has been scaled to the window, so they scale with
// it. Everything else (window, IVideoWindow, IBasicVideo2, timing, end of stream) is
// the video renderer's.
//
// The mixer (IVMRMixerControl): each stream has a place in the shown picture, a
// constant alpha and a Z order; with the picture at its defaults (all of it, opaque,
// at the back) it is drawn as it came and the layers over it, else every stream is
// laid in Z order over the background colour. A still bitmap (IVMRMixerBitmap) lies
// over all of them, placed on the shown picture at its size (not with the zoom).
//
// A layer, a bitmap or a mixer setting that changes while the picture stands still
// (paused, or a still frame running) shows at once: the last picture is drawn again
// on the GUI thread.
#pragma once

#include "platform/dshow/filters/picture/PictureLayers.h"
#include "platform/dshow/filters/video_output/MixerBitmap.h"
#include "platform/dshow/filters/video_output/VideoRenderer.h"
#include "platform/com/PropertyPages.h"
#include "platform/dshow/interfaces/MixerInterfaces.h"

#include <array>

#include <chrono>

namespace vantaro {

class VideoMixingRenderer : public VideoRenderer,
                            public IVMRMixerControl,
                            public IVMRMixerBitmap,
                            public ISpecifyPropertyPages {
public:
    VideoMixingRenderer();
    ~VideoMixingRenderer() override;

    HRESULT QueryInterface(REFIID riid, void** ppv) override { return VideoRenderer::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return VideoRenderer::AddRef(); }
    ULONG Release() override { return VideoRenderer::Release(); }

    // IVMRMixerControl (any thread). Settings of an input hold whether or not it is
    // connected, so they can be made before the graph is built.
    HRESULT SetAlpha(DWORD dwStreamID, float Alpha) override;
    HRESULT GetAlpha(DWORD dwStreamID, float* pAlpha) override;
    HRESULT SetZOrder(DWORD dwStreamID, DWORD dwZ) override;
    HRESULT GetZOrder(DWORD dwStreamID, DWORD* pZ) override;
    HRESULT SetOutputRect(DWORD dwStreamID, const NORMALIZEDRECT* pRect) override;
    HRESULT GetOutputRect(DWORD dwStreamID, NORMALIZEDRECT* pRect) override;
    HRESULT SetBackgroundClr(COLORREF ClrBkg) override;
    HRESULT GetBackgroundClr(COLORREF* lpClrBkg) override;
    HRESULT SetMixingPrefs(DWORD dwMixerPrefs) override;
    HRESULT GetMixingPrefs(DWORD* pdwMixerPrefs) override;

    // IVMRMixerBitmap (GUI thread: the bitmap is read from its DC)
    HRESULT SetAlphaBitmap(const VMRALPHABITMAP* pBmpParms) override;
    HRESULT UpdateAlphaBitmapParameters(const VMRALPHABITMAP* pBmpParms) override;
    HRESULT GetAlphaBitmapParameters(VMRALPHABITMAP* pBmpParms) override;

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
    // A setting changed: a still picture is drawn again with it.
    // After the bitmap was set or updated with result hr: the mix takes it and shows it.
    HRESULT BitmapChanged(HRESULT hr);
    void MixChanged();

    static constexpr std::size_t kStreams = kLayers + 1;
    struct StreamMix {
        NORMALIZEDRECT place{0, 0, 1, 1};
        float alpha = 1;
        DWORD z = 0;
    };
    struct Mix {
        std::array<StreamMix, kStreams> streams;
        COLORREF background = 0;
        DWORD prefs = 0;
        std::shared_ptr<const LayerPicture> bitmap;
        NORMALIZEDRECT bitmapPlace;
    };
    mutable std::mutex mixMutex_;
    Mix mix_;
    MixerBitmap bitmap_;  // GUI thread

    Layer layers_[kLayers];
    struct Blending {
        LayerBlender blender;
        std::vector<std::shared_ptr<const LayerPicture>> due;
        std::vector<LayerPlacement> places;
        std::vector<std::uint32_t> picture;  // the picture, when it is mixed as a stream
    };
    Blending stream_;
    Blending gui_;
    HWND notify_ = nullptr;  // message-only window: redraw after a layer change
    std::atomic<std::int64_t> lastPicture_{0};  // steady-clock nanoseconds of the last picture in
};

}  // namespace vantaro
