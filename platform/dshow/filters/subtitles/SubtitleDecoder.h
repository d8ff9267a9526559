// The subtitle decoder: a subtitle stream's packets in, pictures with alpha out, for
// a mixer to lay over the video (PictureLayers.h).
//
// Input "Input": MEDIATYPE_Subtitle / MEDIASUBTYPE_CodecPacket / FORMAT_CodecParameters
// (CODEC_FORMAT with the stream's extradata: a text stream's style header, a bitmap
// stream's palette and size), one packet per sample on the video's clock, its stop
// (when it has one) the packet's end. Any codec the decoding library has a subtitle
// decoder for:
//  - text codecs (SubRip, ASS/SSA, WebVTT, MOV text, ...) are decoded to events of the
//    sub-title text format and drawn with libass (TextSubtitleFrames.h), with their
//    styles, on a canvas of the video's size when the format gives it, else 1920 × 1080;
//    a canvas under 1080 rows is enlarged (aspect kept) so that text stays sharp on a
//    full screen. A layer is stretched over the picture, so the text lands in place
//    whatever size the video is shown at; its glyphs are drawn for the shape of the
//    picture the mixer shows (asked as the stream starts), so they keep theirs;
//  - bitmap codecs (DVD sub-pictures, PGS, DVB) are decoded to their palette pictures
//    and drawn at the size the format gives, else the codec's usual frame (720 × 480,
//    1920 × 1080, 720 × 576); a stream that states its own frame (PGS, DVB) is drawn
//    at that, the sample of the new size carrying the new type.
// Output "Output": MEDIASUBTYPE_ARGB32 at the canvas size. Each picture starts at its
// time and ends at its stop (a bitmap without an end lasts until the next; an empty
// one clears). A packet the decoder refuses is skipped; the stream plays on.
#pragma once

#include "platform/dshow/base/TransformBase.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vantaro {

class SubtitleDecoder : public TransformBase {
public:
    SubtitleDecoder();
    ~SubtitleDecoder() override;

protected:
    HRESULT CheckInputType(const AM_MEDIA_TYPE& mt) override;
    HRESULT CheckOutputType(OutputPinBase* pin, const AM_MEDIA_TYPE& mt) override;
    HRESULT GetOutputType(OutputPinBase* pin, int index, AM_MEDIA_TYPE* mt) override;
    // The codec opens as the input connects, so that a stream that cannot be
    // decoded is left out while the graph is built; it lasts across runs.
    HRESULT SetInputType(const AM_MEDIA_TYPE& mt) override;
    void ClearInputType() override;
    // Text is drawn for the shape of the picture the layer goes over (PictureShape.h).
    HRESULT StartStreaming() override;
    HRESULT ProcessSample(const SamplePtr& sample) override;
    void Flush() override;

private:
    struct Codec;
    // A picture at the current canvas (with its type when it has to be told again).
    HRESULT Send(std::vector<std::uint32_t>&& pixels, REFERENCE_TIME start, REFERENCE_TIME stop);

    int width_ = 1920;
    int height_ = 1080;
    std::unique_ptr<Codec> codec_;  // the streaming thread's, under the stream lock
};

}  // namespace vantaro
