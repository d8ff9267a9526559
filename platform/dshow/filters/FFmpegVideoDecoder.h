// The video decoder: compressed video from our source in, decoded pictures out,
// decoded by the decoding library with its own threads.
//
// Input: MEDIATYPE_Video / MEDIASUBTYPE_CodecPacket / FORMAT_CodecParameters.
// Output, at the picture's native size, in this order of preference:
//   I420   VIDEOINFOHEADER, biCompression 'I420', 12 bits; three planes one
//          after the other, top row first: Y (width × height, stride width),
//          then U and V ((width+1)/2 × (height+1)/2 each, stride (width+1)/2).
//   RGB32  VIDEOINFOHEADER, BI_RGB, 32 bits, biHeight = -height (top row
//          first), stride width × 4, bytes B, G, R, X per pixel.
// The consumer scales to its destination once per frame.
// Each picture is copied (or converted) once, from the decoder's frame straight
// into a sample recycled from a small pool, so steady playback allocates nothing.
//
// When the picture size changes in mid-stream, the first sample of the new size
// carries the new media type (MediaSample::GetMediaType) and the graph hears
// EC_VIDEO_SIZE_CHANGED (width in the low 16 bits, height in the high 16).
// Pictures that end before the segment start (decoded only to reach a seek
// position) are dropped. Damaged packets are skipped; playback goes on.
#pragma once

#include "platform/dshow/FilterBase.h"

#include <memory>
#include <vector>

namespace vantaro {

class FFmpegVideoDecoder : public FilterBase {
public:
    FFmpegVideoDecoder();
    ~FFmpegVideoDecoder() override;

    HRESULT CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) override;
    HRESULT GetPinType(PinBase* pin, int index, AM_MEDIA_TYPE* mt) override;
    HRESULT ConnectPin(PinBase* pin, IPin* peer) override;
    void DisconnectPin(PinBase* pin) override;
    HRESULT ReceiveSample(InputPinBase* pin, const SamplePtr& sample) override;
    HRESULT ReceiveEndOfStream(InputPinBase* pin) override;
    HRESULT ReceiveEndFlush(InputPinBase* pin) override;

protected:
    HRESULT OnActive() override;
    void OnInactive() override;

private:
    struct Codec;

    HRESULT MakeOutputType(const GUID& subtype, LONG width, LONG height, AM_MEDIA_TYPE* mt) const;
    HRESULT DeliverFrame();

    InputPinBase* input_ = nullptr;
    OutputPinBase* output_ = nullptr;
    std::vector<BYTE> format_;  // CODEC_FORMAT and extradata of the input
    LONG width_ = 0;            // the size of the pictures going out
    LONG height_ = 0;
    REFERENCE_TIME frameTime_ = 0;
    GUID outputSubtype_{};
    std::mutex codecMutex_;     // held while a packet is decoded
    std::unique_ptr<Codec> codec_;
};

}  // namespace vantaro
