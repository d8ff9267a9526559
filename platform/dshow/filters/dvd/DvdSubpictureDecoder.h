// The DVD sub-picture decoder: sub-picture units in, pictures with alpha out, for a
// mixer to lay over the video (PictureLayers.h).
//
// Input "Input": MEDIASUBTYPE_CodecPacket / FORMAT_CodecParameters with the DVD
// sub-title codec, one complete unit per sample, stamped on the video's clock; the
// format's width and height are the video frame's (720 × 480 when not given). The
// pin answers IDvdSubpictureControl (DvdSubpictureControl.h) for the navigator.
// Output "Output": MEDIASUBTYPE_ARGB32 at the video frame's size.
//
// Units are decoded by the decoding library's DVD sub-title decoder. It is opened
// with a palette whose entries are their own index numbers, so what it returns is
// each pixel's kind (background, pattern, emphasis 1 and 2) and, per kind, the
// unit's colour index and contrast; the colours themselves come from the palette the
// navigator sets (Y Cr Cb, BT.601 video range) and are resolved here. So a new
// palette, a new button highlight (inside its rectangle the highlight's colours and
// contrasts replace the unit's) or hiding sub-pictures redraws the current unit at
// once, with no new data. Contrast c (0..15) gives alpha c × 17.
//
// Timing: a picture starts at the unit's time plus its start delay; a unit that says
// when it ends carries that as the sample's stop time, else it lasts until the next
// (stop kLayerUntilReplaced). A unit with nothing to show, hidden sub-pictures (for
// a unit that is not forced) and a flush send a fully transparent picture.
// Redraws for a highlight keep the unit's start, or start at the highlight's start
// when that is later; a highlight with an end is followed by the plain unit then.
#pragma once

#include "platform/dshow/interfaces/DvdSubpictureControl.h"
#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/base/TransformBase.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace vantaro {

class DvdSubpictureDecoder;

// The input pin, with the navigator's controls.
class DvdSubpictureInputPin : public InputPinBase, public IDvdSubpictureControl {
public:
    DvdSubpictureInputPin(DvdSubpictureDecoder* decoder, std::u16string name);

    HRESULT QueryInterface(REFIID riid, void** ppv) override { return InputPinBase::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return InputPinBase::AddRef(); }
    ULONG Release() override { return InputPinBase::Release(); }

    HRESULT SetPalette(const DWORD YCrCb[16]) override;
    HRESULT SetHighlight(const DVD_SUBPICTURE_HIGHLIGHT* Highlight) override;
    HRESULT ShowSubpictures(BOOL Show) override;

protected:
    void* QueryOther(REFIID riid) override;

private:
    DvdSubpictureDecoder* const decoder_;
};

class DvdSubpictureDecoder : public TransformBase {
public:
    DvdSubpictureDecoder();
    ~DvdSubpictureDecoder() override;

    HRESULT ReceiveBeginFlush(InputPinBase* pin) override;

    // The navigator's controls (through the input pin); any thread.
    HRESULT SetPalette(const DWORD YCrCb[16]);
    HRESULT SetHighlight(const DVD_SUBPICTURE_HIGHLIGHT* highlight);
    HRESULT ShowSubpictures(bool show);

protected:
    HRESULT CheckInputType(const AM_MEDIA_TYPE& mt) override;
    HRESULT CheckOutputType(OutputPinBase* pin, const AM_MEDIA_TYPE& mt) override;
    HRESULT GetOutputType(OutputPinBase* pin, int index, AM_MEDIA_TYPE* mt) override;
    // The decoder opens as the input connects, so that a graph that cannot decode
    // the units fails while it is built; it lasts across runs.
    HRESULT SetInputType(const AM_MEDIA_TYPE& mt) override;
    void ClearInputType() override;
    HRESULT ProcessSample(const SamplePtr& sample) override;
    void Flush() override;

private:
    // The decoded unit now up, as pixel kinds and per-kind colour index and contrast.
    struct Unit {
        int x = 0, y = 0, width = 0, height = 0;
        std::vector<BYTE> kinds;  // width × height, 0..3
        std::array<BYTE, 4> colour{};
        std::array<BYTE, 4> contrast{};
        bool forced = false;
        std::optional<REFERENCE_TIME> start;
        std::optional<REFERENCE_TIME> stop;
    };
    struct Codec;

    // Draws `unit` (null: nothing) with the current palette, highlight and showing,
    // and sends it with these times. Call with sendMutex_ held, not mutex_.
    HRESULT Send(const std::shared_ptr<const Unit>& unit, std::optional<REFERENCE_TIME> start,
                 std::optional<REFERENCE_TIME> stop, bool highlighted);
    HRESULT Redraw();

    int width_ = 720;
    int height_ = 480;

    std::unique_ptr<Codec> codec_;  // the streaming thread's, under the stream lock
    std::mutex sendMutex_;   // keeps pictures in the order they are drawn
    mutable std::mutex mutex_;
    std::array<std::uint32_t, 16> palette_{};  // B G R as 0x00RRGGBB
    DVD_SUBPICTURE_HIGHLIGHT highlight_{};
    bool show_ = true;
    std::shared_ptr<const Unit> current_;
};

}  // namespace vantaro
