// One open decoder of the decoding library, as the audio and the video decoder
// filters both use it: the codec context, the frame it decodes into and the
// packet that carries each input sample, freed together.
//
// Why: both filters open their decoder from a CODEC_FORMAT block and feed it
// samples the same way (send, drain on a full decoder, skip damaged packets and
// tell the graph once when they keep coming); only the type-specific context
// fields and what becomes of a decoded frame differ, and those are callbacks.
//
// Not thread-safe: the owning filter holds its own lock around every call.
#pragma once

#include "platform/dshow/base/MediaSample.h"
#include "platform/dshow/base/MediaType.h"

#include <functional>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace vantaro {

class FilterBase;

class DecoderSession {
public:
    // Whether a sync-point sample's packet carries the library's key-frame flag.
    enum class KeyFrames { Ignore, Mark };
    // Sets the fields of the context that depend on the kind of stream.
    using Configure = std::function<void(AVCodecContext& context)>;
    // Takes the decoded frame (Frame()); a result other than S_OK stops draining.
    using Deliver = std::function<HRESULT()>;

    // Errors are reported to `owner` (EC_ERROR_STILLPLAYING).
    DecoderSession(FilterBase& owner, KeyFrames keyFrames);
    ~DecoderSession();
    DecoderSession(const DecoderSession&) = delete;
    DecoderSession& operator=(const DecoderSession&) = delete;

    // Finds the decoder for `format`, allocates the context, frame and packet,
    // lets `configure` fill in the context, copies the extradata and opens it.
    // VFW_E_NO_DECOMPRESSOR, E_OUTOFMEMORY or the library's error otherwise.
    HRESULT Open(const CODEC_FORMAT& format, const Configure& configure);
    // Whether a decoder for `format` opens with the stream's codec header (the
    // extradata): opens one on a single thread and closes it again. Filters call
    // it while their input connects, so that a stream whose header is unusable
    // is refused while the graph is built, not when it starts. S_OK, or
    // VFW_E_NO_DECOMPRESSOR, VFW_E_INVALID_MEDIA_TYPE (a damaged header),
    // VFW_E_UNSUPPORTED_AUDIO/VIDEO, or HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE)
    // for a picture over the limit (PictureLimit.h).
    static HRESULT CheckHeader(const CODEC_FORMAT& format);
    // Decodes one sample and hands every finished frame to `deliver`. A damaged
    // packet is skipped (S_OK); after many in a row the owner hears of it once.
    HRESULT Send(const MediaSample& sample, const Deliver& deliver);
    // Hands every frame the decoder has finished to `deliver`.
    HRESULT Drain(const Deliver& deliver);
    // End of stream: hands out the frames the decoder still holds, then makes it
    // ready for more.
    void Finish(const Deliver& deliver);

    AVCodecContext* Context() const { return context_; }
    AVFrame* Frame() const { return frame_; }

private:
    // Allocates *context (freed by the caller in every case) and opens it.
    static HRESULT OpenContext(const CODEC_FORMAT& format, const Configure& configure, AVCodecContext** context);

    FilterBase& owner_;
    const KeyFrames keyFrames_;
    AVCodecContext* context_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int errors_ = 0;               // damaged packets in a row
    bool errorReported_ = false;
};

}  // namespace vantaro
