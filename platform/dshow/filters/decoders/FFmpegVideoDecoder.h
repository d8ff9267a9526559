// The video decoder: compressed video from our source in, decoded pictures out,
// decoded by the decoding library with its own threads.
//
// Input: MEDIATYPE_Video / MEDIASUBTYPE_CodecPacket / FORMAT_CodecParameters.
// Output, at the picture's shown size, in this order of preference:
//   DecodedPicture  FORMAT_VideoInfo2 + VIDEO_PICTURE_INFO: the decoder's own pixel
//          layout (10- and 12-bit, 4:2:2, 4:4:4, RGB ... as decoded), the picture
//          aspect ratio with the sample aspect ratio applied, and the colours.
//   I420   VIDEOINFOHEADER (+ VIDEO_PICTURE_INFO), biCompression 'I420', 12 bits;
//          three planes one after the other, top row first: Y (width × height,
//          stride width), then U and V ((width+1)/2 × (height+1)/2 each, stride
//          (width+1)/2); the stream's matrix and range.
//   RGB32  VIDEOINFOHEADER (+ VIDEO_PICTURE_INFO), BI_RGB, 32 bits, biHeight =
//          -height (top row first), stride width × 4, bytes B, G, R, X per pixel.
// Colours are always resolved in the type: what the stream says, else the usual
// defaults (VideoFormat.h; JPEG-family codecs full range). Interlaced, turned and
// HDR streams go through VideoStreamFilters first, so what leaves is progressive,
// upright SDR, and the size and aspect in the type are those of the turned picture.
// The consumer scales to its destination once per frame.
// Each picture is copied (or converted) once, from the decoder's frame straight
// into a sample recycled from a small pool, so steady playback allocates nothing.
//
// When the picture's size, layout, colours or aspect change in mid-stream, the first
// sample of the new kind carries the new media type (MediaSample::GetMediaType); a
// new size is also told to the graph as EC_VIDEO_SIZE_CHANGED (width in the low 16
// bits, height in the high 16).
// Pictures that end before the segment start (decoded only to reach a seek
// position) are dropped. Damaged packets are skipped; playback goes on.
//
// A second output, "~Line21", carries the closed captions that come with the
// pictures (the caption user data of MPEG-2 and H.264, as the decoding library
// hands it over): MEDIATYPE_AUXLine21Data / MEDIASUBTYPE_Line21_BytePair, the
// field-1 byte pairs of each picture in one sample stamped with the picture's time,
// FORMAT_VideoInfo giving the picture's size. It is only fed while connected, and
// graph building never renders it on its own (the "~" of its name): a DVD graph
// connects it to a line-21 decoder on purpose.
#pragma once

#include "platform/dshow/filters/picture/VideoFormat.h"
#include "platform/dshow/base/TransformBase.h"
#include "platform/com/PropertyPages.h"

#include <memory>
#include <vector>

struct AVFrame;

namespace vantaro {

class FFmpegVideoDecoder : public TransformBase, public ISpecifyPropertyPages {
public:
    FFmpegVideoDecoder();
    ~FFmpegVideoDecoder() override;

    HRESULT QueryInterface(REFIID riid, void** ppv) override { return TransformBase::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return TransformBase::AddRef(); }
    ULONG Release() override { return TransformBase::Release(); }
    // ISpecifyPropertyPages: the decoder page (DecoderPage.h).
    HRESULT GetPages(CAUUID* pPages) override;

protected:
    void* QueryOther(REFIID riid) override;
    HRESULT CheckInputType(const AM_MEDIA_TYPE& mt) override;
    HRESULT CheckOutputType(OutputPinBase* pin, const AM_MEDIA_TYPE& mt) override;
    HRESULT GetOutputType(OutputPinBase* pin, int index, AM_MEDIA_TYPE* mt) override;
    HRESULT SetInputType(const AM_MEDIA_TYPE& mt) override;
    void ClearInputType() override;
    HRESULT SetOutputType(OutputPinBase* pin, const AM_MEDIA_TYPE& mt) override;
    HRESULT StartStreaming() override;
    void StopStreaming() override;
    HRESULT ProcessSample(const SamplePtr& sample) override;
    void Drain() override;
    void Flush() override;

private:
    struct Codec;
    // What the outgoing pictures are: the media type is made from it.
    struct Shape {
        int width = 0;
        int height = 0;
        int pixelFormat = -1;
        DWORD aspectX = 1;
        DWORD aspectY = 1;
        VideoColour colour;
        bool operator==(const Shape&) const = default;
    };

    HRESULT MakeOutputType(const GUID& subtype, const Shape& shape, AM_MEDIA_TYPE* mt) const;
    Shape ShapeOf(const AVFrame& frame) const;
    void Prepare(AVFrame* frame) const;
    HRESULT FilterDecoded();
    HRESULT DeliverFrame(AVFrame* frame);
    HRESULT DeliverCaptions(const AVFrame& frame);
    const CODEC_FORMAT* Format() const;

    OutputPinBase* captions_ = nullptr;
    std::vector<BYTE> format_;  // CODEC_FORMAT and extradata of the input
    Shape shape_;               // the pictures going out
    REFERENCE_TIME frameTime_ = 0;
    GUID outputSubtype_{};
    std::unique_ptr<Codec> codec_;
};

}  // namespace vantaro
