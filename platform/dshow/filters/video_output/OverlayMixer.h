// The overlay mixer: puts video on a colour-keyed overlay surface that shows through
// the downstream video renderer's window (OverlayPresenter.h has the protocol).
//
// Pins, in this order: "Input0" (the video), "Input1" and "Input2" (layers laid over
// the picture in that order, PictureLayers.h: ARGB32 pictures such as DVD
// sub-pictures and captions, or raw video whose non-black pixels are drawn), then
// "Output", which connects only to a video renderer. Layers scale with the picture's
// fit; with none connected, or none showing, a frame costs what it did without them.
// A layer that changes while the picture stands still (a paused graph, a menu)
// mixes the current frame again.
//
// Each picture is mixed once, when the renderer shows it (Present, on the renderer's
// streaming thread), to the size of the renderer window on screen; pictures passed
// over are never mixed: the source rectangle the renderer asks for (digital
// zoom), fitted by the aspect-ratio mode (VideoPictureFit.h), converted by its own
// colours and colour-controlled (VideoPicturePipeline.h). The frame always covers the whole window: in letterbox the
// bars are black, so the picture lands exactly on the centred rectangle a video window
// control paints in the key colour, and the black shows nowhere (the control paints
// its own background there). The surface's destination follows the renderer window;
// whenever its size or a setting changes, the current frame is mixed again at once, so a
// paused picture follows too. Every mix goes straight into the surface's own frame
// (OverlaySurface::DrawFrame), so one frame of the window's size exists.
//
// Key: kDefaultColorKey until SetColorKey. Reports go to the registered
// IDDrawExclModeVideoCallback on the GUI thread, by posts: OnUpdateSize when the
// input's size is known or changes, OnUpdateColorKey when the key changes,
// OnUpdateOverlay (after the change, bBefore FALSE) when the destination moves.
// The mixer is made on the GUI thread and released there.
#pragma once

#include "platform/dshow/filters/picture/PictureLayers.h"
#include "platform/dshow/filters/picture/VideoColorControls.h"
#include "platform/dshow/filters/picture/VideoFormat.h"
#include "platform/dshow/filters/picture/VideoPicturePipeline.h"
#include "platform/dshow/filters/video_output/OverlayPresenter.h"
#include "platform/dshow/base/FilterBase.h"
#include "platform/dshow/base/SamplePool.h"
#include "platform/win/overlay/OverlaySurface.h"
#include "platform/com/PropertyPages.h"

#include <atomic>
#include <deque>
#include <optional>

namespace vantaro {

class OverlayMixerPin;
class OutputPinBase;

class OverlayMixer : public FilterBase, public IDDrawExclModeVideo, public IOverlayPresenter, public ISpecifyPropertyPages {
public:
    OverlayMixer();
    ~OverlayMixer() override;

    HRESULT QueryInterface(REFIID riid, void** ppv) override { return FilterBase::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return FilterBase::AddRef(); }
    ULONG Release() override { return FilterBase::Release(); }

    // IDDrawExclModeVideo. GetNativeVideoProps: VFW_E_NOT_CONNECTED until Input0 has
    // a type; the aspect ratio is reduced (640×480 gives 4 : 3).
    HRESULT SetCallbackInterface(IDDrawExclModeVideoCallback* pCallback, DWORD dwFlags) override;
    HRESULT GetNativeVideoProps(DWORD* pdwVideoWidth, DWORD* pdwVideoHeight, DWORD* pdwPictAspectRatioX,
                                DWORD* pdwPictAspectRatioY) override;

    // IOverlayPresenter
    HRESULT SetDestination(HWND window, const RECT& screenRect) override;
    HRESULT SetSourceRect(const RECT* source) override;
    HRESULT GetColorKeyColor(COLORREF* key) override;
    HRESULT Present(const MediaSample& sample) override;
    void PassOver(const MediaSample& sample) override;
    bool FramePending() override { return surface_.RepaintPending(); }

    // ISpecifyPropertyPages: the mixer page (MixerPages.h).
    HRESULT GetPages(CAUUID* pPages) override;

    // Settings shared by the input pins (IMixerPinConfig2).
    void SetKey(COLORREF key);
    COLORREF Key() const;
    void SetMode(AM_ASPECT_RATIO_MODE mode);
    AM_ASPECT_RATIO_MODE Mode() const;
    HRESULT SetColorControls(const DDCOLORCONTROL& values);
    DDCOLORCONTROL ColorControls() const;

    // The surface the mixed video goes to (for tests and the benchmark).
    const OverlaySurface& Surface() const { return surface_; }
    // Frames put on the surface at their time, and pictures passed over because a
    // later one was due first (for the benchmark).
    std::uint64_t FramesPresented() const { return presented_.load(); }
    std::uint64_t FramesSkipped() const { return skipped_.load(); }
    // Decoded pictures received and kept until they are presented or passed over.
    std::size_t PicturesWaiting() const;

    HRESULT CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) override;
    HRESULT GetPinType(PinBase* pin, int index, AM_MEDIA_TYPE* mt) override;
    HRESULT ConnectPin(PinBase* pin, IPin* peer) override;
    void DisconnectPin(PinBase* pin) override;
    HRESULT ReceiveSample(InputPinBase* pin, const SamplePtr& sample) override;
    HRESULT ReceiveEndOfStream(InputPinBase* pin) override;
    HRESULT ReceiveBeginFlush(InputPinBase* pin) override;
    HRESULT ReceiveEndFlush(InputPinBase* pin) override;
    HRESULT ReceiveNewSegment(InputPinBase* pin, REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

protected:
    void* QueryOther(REFIID riid) override;

private:
    // What one mix needs, copied under the lock.
    struct Settings {
        std::optional<VideoFormat> format;
        RECT source{};
        bool sourceSet = false;
        AM_ASPECT_RATIO_MODE mode = AM_ARMODE_LETTER_BOX;
        VideoColorControls controls;
        int width = 0;
        int height = 0;
    };

    Settings Snapshot() const;
    // The size a frame is mixed at: the renderer window's, or the video's.
    static int MixWidth(const Settings& s) { return s.width > 0 && s.height > 0 ? s.width : s.format->width; }
    static int MixHeight(const Settings& s) { return s.width > 0 && s.height > 0 ? s.height : s.format->height; }
    // What one thread mixes with, kept between frames.
    struct Tools {
        VideoPicturePipeline picture;
        LayerBlender layers;
        std::vector<std::shared_ptr<const LayerPicture>> due;
    };
    // One layer input: its type and its pictures over time.
    struct LayerInput {
        OverlayMixerPin* pin = nullptr;
        std::mutex typeMutex;
        std::optional<LayerFormat> argb;
        std::optional<VideoFormat> raw;  // raw video: non-black pixels are drawn
        VideoPicturePipeline convert;    // the input's streaming thread
        std::vector<std::uint32_t> converted;
        LayerTimeline timeline;
    };
    static constexpr std::size_t kLayerInputs = 2;
    LayerInput* LayerOf(PinBase* pin);
    HRESULT ReceiveLayer(LayerInput& layer, const MediaSample& sample);

    // Mixes `sample` into `out`, fitted to the renderer window (or the video's size),
    // giving `out` that size first.
    bool Mix(const MediaSample& sample, const Settings& settings, Tools& tools, OverlayFrame& out);
    // Mixes `sample` straight into the surface's frame, which then shows.
    bool MixOnSurface(const MediaSample& sample, const Settings& settings, Tools& tools);
    void Remix();  // GUI thread: mix the current frame again and put it on the surface
    void Post(UINT message);
    LRESULT Dispatch(UINT message);

    OverlayMixerPin* input0_ = nullptr;
    LayerInput layers_[kLayerInputs];
    OutputPinBase* output_ = nullptr;
    OverlaySurface surface_;
    HWND notify_ = nullptr;  // message-only window on the GUI thread, for the callback
    Tools gui_;     // mixing again on the GUI thread
    Tools present_; // mixing on the renderer's thread when a frame is shown
    SamplePool outputSamples_;  // they carry only a header

    mutable std::mutex mutex_;
    Settings settings_;
    COLORREF key_;
    HWND rendererWindow_ = nullptr;
    RECT destination_{};
    SamplePtr last_;                 // the input frame now on the surface, for mixing again
    // Pictures received but not yet presented, oldest first, named by the serial
    // their output sample carries.
    struct Pending {
        std::uint64_t serial = 0;
        SamplePtr input;
    };
    std::deque<Pending> pending_;
    std::uint64_t nextSerial_ = 1;
    bool typeChanged_ = false;       // the next output sample carries the new type
    ComPtr<IDDrawExclModeVideoCallback> callback_;
    std::atomic<std::uint64_t> presented_{0};
    std::atomic<std::uint64_t> skipped_{0};
};

}  // namespace vantaro
