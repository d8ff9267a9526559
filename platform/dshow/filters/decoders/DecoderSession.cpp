/*
 * Runs one decoder of the decoding library through a send-and-drain loop that works alike for
 * sound and pictures. Open builds the context; Send then copies each sample into a packet, offers
 * it to the decoder and lets Drain pass finished frames to the callback, one at a time, through
 * the single shared frame. A callback result other than S_OK travels back through Drain and Send,
 * while decoding errors are absorbed. Finish empties the decoder and resets it so that packets may
 * follow.
 */
#include "platform/dshow/filters/decoders/DecoderSession.h"

#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/ffmpeg/FfmpegError.h"
#include "platform/dshow/ffmpeg/FfmpegLog.h"
#include "platform/dshow/base/FilterBase.h"
#include "platform/dshow/filters/picture/PictureLimit.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstring>

namespace vantaro {

namespace {

// Refused packets in a row before the owner is told: the 100th sends the event, and one accepted
// packet starts the count again.
constexpr int kErrorsBeforeReport = 100;

}  // namespace

DecoderSession::DecoderSession(FilterBase& owner, KeyFrames keyFrames) : owner_(owner), keyFrames_(keyFrames) {}

// The free functions accept null, so a session whose Open stopped halfway is released the same
// way; freeing the context also frees its extradata.
DecoderSession::~DecoderSession() {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&context_);
}

HRESULT DecoderSession::Open(const CODEC_FORMAT& format, const Configure& configure) {
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!frame_ || !packet_) return E_OUTOFMEMORY;
    return OpenContext(format, configure, &context_);
}

HRESULT DecoderSession::OpenContext(const CODEC_FORMAT& format, const Configure& configure, AVCodecContext** context) {
    FfmpegLog::Install();
    const AVCodec* decoder = avcodec_find_decoder(static_cast<AVCodecID>(format.codecId));
    if (!decoder) return VFW_E_NO_DECOMPRESSOR;
    *context = avcodec_alloc_context3(decoder);
    if (!*context) return E_OUTOFMEMORY;
    AVCodecContext* ctx = *context;
    ctx->codec_id = decoder->id;
    ctx->codec_tag = format.codecTag;
    ctx->profile = format.profile;
    ctx->bits_per_coded_sample = format.bitsPerCodedSample;
    ctx->bits_per_raw_sample = format.bitsPerRawSample;
    // Packet times are in REFERENCE_TIME units of 100 ns, so sample times go in unchanged and
    // frame timestamps come back in the same unit.
    ctx->pkt_timebase = AVRational{1, 10000000};
    configure(*ctx);
    if (ctx->codec_type == AVMEDIA_TYPE_VIDEO) ctx->max_pixels = kMaxPicturePixels;  // a later, larger picture is skipped
    if (format.cbExtradata > 0) {
        // The library's bit readers may run past the end, so the block needs zeroed padding; it
        // comes from the library's allocator because the context frees it.
        ctx->extradata = static_cast<uint8_t*>(av_mallocz(format.cbExtradata + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!ctx->extradata) return E_OUTOFMEMORY;
        std::memcpy(ctx->extradata, CodecExtradata(&format), format.cbExtradata);
        ctx->extradata_size = static_cast<int>(format.cbExtradata);
    }
    int ret = avcodec_open2(ctx, decoder, nullptr);
    if (ret < 0)
        return FfmpegError::ToHResult(ret, ctx->codec_type == AVMEDIA_TYPE_AUDIO ? FfmpegError::Stage::AudioHeader
                                                                               : FfmpegError::Stage::VideoHeader);
    return S_OK;
}

HRESULT DecoderSession::CheckHeader(const CODEC_FORMAT& format) {
    if (format.mediaKind != 1 && PictureTooLarge(format.width, format.height))
        return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
    // Only what the header needs to be read; the filters set the same fields.
    AVCodecContext* context = nullptr;
    HRESULT hr = OpenContext(format, [&format](AVCodecContext& ctx) {
        ctx.thread_count = 1;
        if (format.mediaKind == 1) {
            ctx.codec_type = AVMEDIA_TYPE_AUDIO;
            ctx.sample_rate = format.sampleRate;
            av_channel_layout_default(&ctx.ch_layout, format.channels);
            ctx.sample_fmt = static_cast<AVSampleFormat>(format.format);
            ctx.bit_rate = format.bitRate;
            ctx.block_align = format.blockAlign;
            ctx.frame_size = format.frameSize;
        } else {
            ctx.codec_type = AVMEDIA_TYPE_VIDEO;
            ctx.width = format.width;
            ctx.height = format.height;
            ctx.pix_fmt = static_cast<AVPixelFormat>(format.format);
            ctx.level = format.level;
            ctx.sample_aspect_ratio = AVRational{format.sampleAspectNum, format.sampleAspectDen};
        }
    }, &context);
    // Runs on failure too: OpenContext leaves a half-made context to its caller, and null is
    // accepted when no decoder was found.
    avcodec_free_context(&context);
    return hr;
}

HRESULT DecoderSession::Send(const MediaSample& sample, const Deliver& deliver) {
    AVPacket* pkt = packet_;
    if (av_new_packet(pkt, static_cast<int>(sample.GetSize())) < 0) return E_OUTOFMEMORY;
    std::memcpy(pkt->data, sample.GetPointer(), sample.GetSize());
    pkt->pts = sample.HasTime() ? sample.Start() : AV_NOPTS_VALUE;
    pkt->duration = sample.HasTime() ? sample.Stop() - sample.Start() : 0;
    if (keyFrames_ == KeyFrames::Mark && sample.IsSyncPoint()) pkt->flags |= AV_PKT_FLAG_KEY;
    if (context_->codec_type == AVMEDIA_TYPE_VIDEO) {
        // A picture that ends before the segment starts (decoded after a seek only to
        // reach the wanted one) is never shown; when no other picture refers to it
        // either, the decoder need not decode it at all.
        const bool beforeSegment = pkt->pts != AV_NOPTS_VALUE && pkt->duration > 0 && pkt->pts + pkt->duration <= 0;
        // A sample from -400000 to 0 ends at 0 and may be skipped; one from -100000 to 300000
        // reaches into the segment and is decoded normally. Set anew for each packet, so the
        // discarding ends with the first picture that counts.
        context_->skip_frame = beforeSegment ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
    }
    int ret = avcodec_send_packet(context_, pkt);
    // A full decoder refuses the packet without consuming it, so frames are taken out and the same
    // packet is offered again.
    while (ret == AVERROR(EAGAIN)) {
        HRESULT hr = Drain(deliver);
        if (hr != S_OK) {
            av_packet_unref(pkt);
            return hr;
        }
        ret = avcodec_send_packet(context_, pkt);
    }
    av_packet_unref(pkt);
    if (ret < 0 && ret != AVERROR_EOF) {
        // Damaged data: skip the packet; tell the graph once if it keeps happening.
        if (++errors_ >= kErrorsBeforeReport && !errorReported_) {
            errorReported_ = true;
            owner_.NotifyEvent(EC_ERROR_STILLPLAYING, FfmpegError::ToHResult(ret, FfmpegError::Stage::Packet), 0);
        }
        return S_OK;
    }
    errors_ = 0;
    return Drain(deliver);
}

HRESULT DecoderSession::Drain(const Deliver& deliver) {
    for (;;) {
        int ret = avcodec_receive_frame(context_, frame_);
        if (ret < 0) return S_OK;  // needs more data, ended, or a damaged frame: go on with the next packet
        HRESULT hr = deliver();
        // Unreferenced before the result is looked at, so the buffers are let go even when the
        // callback stops the loop; a callback that needs the picture longer must take its own
        // reference.
        av_frame_unref(frame_);
        if (hr != S_OK) return hr;
    }
}

void DecoderSession::Finish(const Deliver& deliver) {
    // A null packet starts draining, after which the decoder takes no input until it is flushed.
    // Frames left over when the callback refuses one are dropped by that flush.
    if (avcodec_send_packet(context_, nullptr) >= 0) Drain(deliver);
    avcodec_flush_buffers(context_);
}

}  // namespace vantaro
