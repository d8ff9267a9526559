/*
 * Wraps the encode-and-write loop of FFmpeg's send/receive interface. Open finds the encoder, lets
 * the caller fill its context, opens it and only then asks the muxer for a stream. Send hands over
 * one frame and passes on the packets that are ready, which may be none or several. The context
 * and the packet belong to the session, while the stream belongs to the muxer's container context.
 */
#include "platform/dshow/filters/writers/EncoderSession.h"

#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/filters/writers/FileMuxer.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace vantaro {

EncoderSession::~EncoderSession() {
    av_packet_free(&packet_);
    avcodec_free_context(&context_);
}

HRESULT EncoderSession::Open(const char* name, const Configure& configure, FileMuxer& muxer, std::string* error) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec) {
        *error = std::string("The encoder ") + name + " is not available";
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    context_ = avcodec_alloc_context3(codec);
    packet_ = av_packet_alloc();
    if (!context_ || !packet_) return E_OUTOFMEMORY;
    // The flag has to be set before avcodec_open2, because the encoder decides while opening
    // whether its headers go into extradata or into the packets.
    if (muxer.WantsGlobalHeader()) context_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (!configure(*context_, error)) return VFW_E_TYPE_NOT_ACCEPTED;
    AVDictionary* options = nullptr;
    // Fast settings: a recording has to keep up with its source.
    if (codec->id == AV_CODEC_ID_H264) av_dict_set(&options, "preset", "veryfast", 0);
    if (codec->id == AV_CODEC_ID_VP8 || codec->id == AV_CODEC_ID_VP9) {
        av_dict_set(&options, "deadline", "realtime", 0);
        av_dict_set(&options, "cpu-used", "8", 0);
        av_dict_set(&options, "row-mt", "1", 0);
    }
    int ret = avcodec_open2(context_, codec, &options);
    // avcodec_open2 leaves the options an encoder does not know in the dictionary instead of
    // failing, so it is freed on both outcomes.
    av_dict_free(&options);
    if (ret < 0) {
        std::string what = std::string("The encoder ") + name + " refuses the stream";
        if (context_->codec_type == AVMEDIA_TYPE_VIDEO)
            what += " (" + std::to_string(context_->width) + "x" + std::to_string(context_->height) + ")";
        LibraryFailure(ret, what, VFW_E_TYPE_NOT_ACCEPTED, error);
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    // The muxer copies the parameters from the context, extradata included, so the encoder must
    // already be open here.
    stream_ = muxer.AddStream(*context_);
    if (!stream_) return E_OUTOFMEMORY;
    // Set last: a session whose Open failed midway may hold a context but has no muxer, and Send
    // answers E_UNEXPECTED.
    muxer_ = &muxer;
    return S_OK;
}

HRESULT EncoderSession::Send(const AVFrame* frame, std::string* error) {
    if (!context_ || !muxer_) return E_UNEXPECTED;
    int ret = avcodec_send_frame(context_, frame);
    // AVERROR_EOF means the encoder is already draining; the loop below still collects what it has
    // left.
    if (ret < 0 && ret != AVERROR_EOF)
        return LibraryFailure(ret, std::string("The encoder ") + context_->codec->name + " failed", E_FAIL, error);
    while ((ret = avcodec_receive_packet(context_, packet_)) >= 0) {
        HRESULT hr = muxer_->Write(packet_, *context_, stream_, error);
        av_packet_unref(packet_);
        if (FAILED(hr)) return hr;
    }
    // The normal ends of the loop: EAGAIN when the encoder wants another frame first, EOF when a
    // drain is complete.
    if (ret != AVERROR(EAGAIN) && ret != AVERROR_EOF)
        return LibraryFailure(ret, std::string("The encoder ") + context_->codec->name + " failed", E_FAIL, error);
    return S_OK;
}

}  // namespace vantaro
