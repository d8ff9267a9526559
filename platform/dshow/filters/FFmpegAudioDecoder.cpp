/*
 * Turns compressed audio packets into interleaved 16-bit PCM, mono or stereo, at the input's
 * sample rate, using libavcodec and libswresample. Connecting the input pin fixes that rate and
 * channel count, and the output pin then offers and accepts only the matching format. Going active
 * opens a decoder from the format block saved at connection. From then on, a received sample
 * becomes a packet, and the frames it yields are converted, time-stamped and delivered downstream
 * within the same call. The open decoder is shared by streaming calls and state changes, so
 * codecMutex_ guards it.
 */
#include "FFmpegAudioDecoder.h"

#include "platform/dshow/Errors.h"
#include "platform/dshow/EventCodes.h"
#include "platform/dshow/FfmpegError.h"
#include "platform/dshow/InputPinBase.h"
#include "platform/dshow/MediaType.h"
#include "platform/dshow/OutputPinBase.h"
#include "platform/dshow/Uuids.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <cstring>

namespace vantaro {

namespace {

constexpr std::size_t kBlockQueue = 16;  // decoded blocks waiting for the renderer
// Counts refusals in a row: one packet the decoder accepts sets the count back to zero.
constexpr int kErrorsBeforeReport = 100;
// One second in REFERENCE_TIME units of 100 ns.
constexpr REFERENCE_TIME kSecond = 10000000;

// The fixed part must fit before cbExtradata can be read, and only then is the full length
// checked. The result points into mt's own buffer, so it is valid only as long as that buffer.
const CODEC_FORMAT* CodecFormatOf(const AM_MEDIA_TYPE& mt) {
    if (mt.formattype != FORMAT_CodecParameters || !mt.pbFormat || mt.cbFormat < sizeof(CODEC_FORMAT)) return nullptr;
    auto* f = reinterpret_cast<const CODEC_FORMAT*>(mt.pbFormat);
    if (mt.cbFormat < sizeof(CODEC_FORMAT) + f->cbExtradata) return nullptr;
    return f;
}

}  // namespace

// Holds what lives for one active period. The libav free functions accept null members, so
// OnActive can return early at any step and leave the cleanup to this destructor.
struct FFmpegAudioDecoder::Codec {
    ~Codec() {
        swr_free(&resampler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
        av_channel_layout_uninit(&inLayout);
    }
    AVCodecContext* context = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwrContext* resampler = nullptr;
    AVChannelLayout inLayout{};  // what the resampler was set up for
    int inRate = 0;
    // No real sample format is -1.
    int inFormat = -1;
    REFERENCE_TIME nextTime = 0;  // where the next block starts when a frame has no time
    bool haveTime = false;
    // Starts true so that the first block delivered after activation is marked.
    bool discontinuity = true;
    int errors = 0;
    bool errorReported = false;
};

FFmpegAudioDecoder::FFmpegAudioDecoder() : FilterBase(CLSID_FFmpegAudioDecoder) {
    auto input = std::make_unique<InputPinBase>(this, u"Input");
    auto output = std::make_unique<OutputPinBase>(this, u"Output", kBlockQueue);
    // Plain pointers are kept for comparing and calling the pins; they must be taken before the
    // moves below empty the unique_ptrs.
    input_ = input.get();
    output_ = output.get();
    AddPin(std::move(input));
    AddPin(std::move(output));
}

FFmpegAudioDecoder::~FFmpegAudioDecoder() {
    // Done here because once this body ends, virtual calls no longer reach this class's overrides
    // and its members are destroyed.
    Shutdown();
    RemovePins();
}

HRESULT FFmpegAudioDecoder::CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) {
    if (mt.majortype != MEDIATYPE_Audio) return VFW_E_TYPE_NOT_ACCEPTED;
    if (pin == input_) {
        const CODEC_FORMAT* f = CodecFormatOf(mt);
        if (mt.subtype != MEDIASUBTYPE_CodecPacket || !f || f->mediaKind != 1) return VFW_E_TYPE_NOT_ACCEPTED;
        if (f->sampleRate <= 0 || f->channels <= 0) return VFW_E_TYPE_NOT_ACCEPTED;
        return avcodec_find_decoder(static_cast<AVCodecID>(f->codecId)) ? S_OK : VFW_E_NO_DECOMPRESSOR;
    }
    // The output format is derived from the input's, so there is nothing to compare against until
    // the input is connected.
    if (!input_->IsConnected()) return VFW_E_NOT_CONNECTED;
    if (mt.subtype != MEDIASUBTYPE_PCM || mt.formattype != FORMAT_WaveFormatEx || !mt.pbFormat ||
        mt.cbFormat < sizeof(WAVEFORMATEX))
        return VFW_E_TYPE_NOT_ACCEPTED;
    const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(mt.pbFormat);
    if (wfx->wFormatTag != WAVE_FORMAT_PCM || wfx->wBitsPerSample != 16 ||
        wfx->nChannels != channels_ || static_cast<int>(wfx->nSamplesPerSec) != sampleRate_)
        return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

HRESULT FFmpegAudioDecoder::GetPinType(PinBase* pin, int index, AM_MEDIA_TYPE* mt) {
    if (!mt) return E_POINTER;
    if (pin != output_ || !input_->IsConnected() || index != 0) return VFW_S_NO_MORE_ITEMS;
    *mt = AM_MEDIA_TYPE{};
    auto* wfx = reinterpret_cast<WAVEFORMATEX*>(AllocFormatBuffer(*mt, sizeof(WAVEFORMATEX)));
    if (!wfx) return E_OUTOFMEMORY;
    mt->majortype = MEDIATYPE_Audio;
    mt->subtype = MEDIASUBTYPE_PCM;
    mt->formattype = FORMAT_WaveFormatEx;
    *wfx = WAVEFORMATEX{};
    wfx->wFormatTag = WAVE_FORMAT_PCM;
    wfx->nChannels = static_cast<WORD>(channels_);
    wfx->nSamplesPerSec = static_cast<DWORD>(sampleRate_);
    wfx->wBitsPerSample = 16;
    // Two bytes per sample: stereo at 48000 Hz gives a block of 4 bytes and 192000 bytes per
    // second.
    wfx->nBlockAlign = static_cast<WORD>(channels_ * 2);
    wfx->nAvgBytesPerSec = wfx->nSamplesPerSec * wfx->nBlockAlign;
    mt->bFixedSizeSamples = TRUE;
    mt->lSampleSize = wfx->nBlockAlign;
    return S_OK;
}

HRESULT FFmpegAudioDecoder::ConnectPin(PinBase* pin, IPin*) {
    if (pin != input_) return S_OK;
    const AM_MEDIA_TYPE& mt = pin->MediaType();
    const CODEC_FORMAT* f = CodecFormatOf(mt);
    if (!f) return VFW_E_TYPE_NOT_ACCEPTED;
    // Copies the whole block, extradata included, so OnActive can open the decoder without going
    // back to the pin.
    format_.assign(mt.pbFormat, mt.pbFormat + mt.cbFormat);
    sampleRate_ = f->sampleRate;
    // Mono stays mono and anything wider becomes stereo, so 6 channels give 2; the resampler does
    // the downmix.
    channels_ = f->channels == 1 ? 1 : 2;
    return S_OK;
}

void FFmpegAudioDecoder::DisconnectPin(PinBase* pin) {
    if (pin != input_) return;
    format_.clear();
    sampleRate_ = channels_ = 0;
}

// Builds and opens the decoder in a local object and publishes it last, so streaming calls see
// either no decoder or a fully opened one. With no input format it succeeds without creating one.
HRESULT FFmpegAudioDecoder::OnActive() {
    if (format_.empty()) return S_OK;
    auto* f = reinterpret_cast<const CODEC_FORMAT*>(format_.data());
    const AVCodec* decoder = avcodec_find_decoder(static_cast<AVCodecID>(f->codecId));
    if (!decoder) return VFW_E_NO_DECOMPRESSOR;
    auto codec = std::make_unique<Codec>();
    codec->context = avcodec_alloc_context3(decoder);
    codec->frame = av_frame_alloc();
    codec->packet = av_packet_alloc();
    if (!codec->context || !codec->frame || !codec->packet) return E_OUTOFMEMORY;
    AVCodecContext* ctx = codec->context;
    ctx->codec_type = AVMEDIA_TYPE_AUDIO;
    ctx->codec_id = decoder->id;
    ctx->codec_tag = f->codecTag;
    ctx->sample_rate = f->sampleRate;
    av_channel_layout_default(&ctx->ch_layout, f->channels);
    ctx->sample_fmt = static_cast<AVSampleFormat>(f->format);
    ctx->bit_rate = f->bitRate;
    ctx->block_align = f->blockAlign;
    ctx->frame_size = f->frameSize;
    ctx->bits_per_coded_sample = f->bitsPerCodedSample;
    ctx->bits_per_raw_sample = f->bitsPerRawSample;
    ctx->profile = f->profile;
    // Packet times are already in 100 ns units, so frame timestamps come back in the same units
    // and need no rescaling.
    ctx->pkt_timebase = AVRational{1, 10000000};
    if (f->cbExtradata > 0) {
        // libavcodec may read past the end of extradata and requires zeroed padding there. The
        // context owns this buffer and frees it.
        ctx->extradata = static_cast<uint8_t*>(av_mallocz(f->cbExtradata + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!ctx->extradata) return E_OUTOFMEMORY;
        std::memcpy(ctx->extradata, CodecExtradata(f), f->cbExtradata);
        ctx->extradata_size = static_cast<int>(f->cbExtradata);
    }
    int ret = avcodec_open2(ctx, decoder, nullptr);
    if (ret < 0) return FfmpegError::ToHResult(ret) == E_FAIL ? VFW_E_NO_DECOMPRESSOR : FfmpegError::ToHResult(ret);
    std::lock_guard lock(codecMutex_);
    codec_ = std::move(codec);
    return S_OK;
}

void FFmpegAudioDecoder::OnInactive() {
    // Waits for a packet in progress, so the decoder is not destroyed while in use; samples
    // arriving later get VFW_E_WRONG_STATE.
    std::lock_guard lock(codecMutex_);
    codec_.reset();
}

HRESULT FFmpegAudioDecoder::ReceiveSample(InputPinBase*, const SamplePtr& sample) {
    std::lock_guard lock(codecMutex_);
    if (!codec_) return VFW_E_WRONG_STATE;
    AVPacket* pkt = codec_->packet;
    // The packet gets its own buffer because libavcodec needs padding after the data.
    if (av_new_packet(pkt, static_cast<int>(sample->GetSize())) < 0) return E_OUTOFMEMORY;
    std::memcpy(pkt->data, sample->GetPointer(), sample->GetSize());
    pkt->pts = sample->HasTime() ? sample->Start() : AV_NOPTS_VALUE;
    pkt->duration = sample->HasTime() ? sample->Stop() - sample->Start() : 0;
    int ret = avcodec_send_packet(codec_->context, pkt);
    // EAGAIN means the decoder takes no input until its frames are read. The packet was not
    // consumed, so the same one is sent again after draining.
    while (ret == AVERROR(EAGAIN)) {
        HRESULT hr = DrainFrames();
        if (hr != S_OK) {
            av_packet_unref(pkt);
            return hr;
        }
        ret = avcodec_send_packet(codec_->context, pkt);
    }
    av_packet_unref(pkt);
    if (ret < 0 && ret != AVERROR_EOF) {
        // A bad packet is dropped and streaming goes on. The hundredth failure in a row raises the
        // event, at most once per activation.
        if (++codec_->errors >= kErrorsBeforeReport && !codec_->errorReported) {
            codec_->errorReported = true;
            NotifyEvent(EC_ERROR_STILLPLAYING, FfmpegError::ToHResult(ret), 0);
        }
        return S_OK;
    }
    codec_->errors = 0;
    return DrainFrames();
}

// Call with codecMutex_ held. Any downstream result other than S_OK stops the loop and goes back
// to the caller.
HRESULT FFmpegAudioDecoder::DrainFrames() {
    for (;;) {
        int ret = avcodec_receive_frame(codec_->context, codec_->frame);
        if (ret < 0) return S_OK;  // needs more data, ended, or a damaged frame
        HRESULT hr = DeliverFrame();
        av_frame_unref(codec_->frame);
        if (hr != S_OK) return hr;
    }
}

HRESULT FFmpegAudioDecoder::DeliverFrame() {
    AVFrame* frame = codec_->frame;
    if (frame->nb_samples <= 0 || frame->sample_rate <= 0) return S_OK;
    Codec& c = *codec_;
    // The stream may change rate, format or layout midway. Only the resampler's input side is
    // rebuilt, so the connected output format still holds.
    if (!c.resampler || c.inRate != frame->sample_rate || c.inFormat != frame->format ||
        av_channel_layout_compare(&c.inLayout, &frame->ch_layout) != 0) {
        swr_free(&c.resampler);
        AVChannelLayout outLayout{};
        av_channel_layout_default(&outLayout, channels_);
        int ret = swr_alloc_set_opts2(&c.resampler, &outLayout, AV_SAMPLE_FMT_S16, sampleRate_, &frame->ch_layout,
                                      static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&outLayout);
        if (ret < 0 || swr_init(c.resampler) < 0) {
            // Leaves the pointer null, so the next frame tries the setup again.
            swr_free(&c.resampler);
            return S_OK;  // a layout we cannot convert: skip the block
        }
        av_channel_layout_uninit(&c.inLayout);
        av_channel_layout_copy(&c.inLayout, &frame->ch_layout);
        c.inRate = frame->sample_rate;
        c.inFormat = frame->format;
    }
    // An upper bound that includes samples the resampler still holds; the real count comes from
    // swr_convert and trims the block below.
    int capacity = swr_get_out_samples(c.resampler, frame->nb_samples);
    if (capacity <= 0) return S_OK;
    auto sample = std::make_shared<MediaSample>(static_cast<std::size_t>(capacity) * channels_ * 2);
    // Interleaved output needs a single plane, whatever the channel count.
    uint8_t* out[1] = {sample->GetPointer()};
    int got = swr_convert(c.resampler, out, capacity, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (got <= 0) return S_OK;
    sample->SetSize(static_cast<std::size_t>(got) * channels_ * 2);

    int64_t ts = frame->best_effort_timestamp;
    // Without a timestamp the block continues where the last one ended, or starts at 0 if there
    // was none.
    REFERENCE_TIME start = ts != AV_NOPTS_VALUE ? ts : (c.haveTime ? c.nextTime : 0);
    // 1024 samples at 48000 Hz last 213333 units, about 21.3 ms.
    REFERENCE_TIME stop = start + got * kSecond / sampleRate_;
    c.nextTime = stop;
    c.haveTime = true;
    // nextTime has already advanced, and the discontinuity flag stays set for the first block
    // really delivered. A block that straddles zero is sent whole, with a negative start.
    if (stop <= 0) return S_OK;  // before the segment: decoded only to get there
    sample->SetTime(start, stop);
    sample->SetSyncPoint(true);
    sample->SetDiscontinuity(c.discontinuity);
    c.discontinuity = false;
    return output_->Deliver(std::move(sample));
}

HRESULT FFmpegAudioDecoder::ReceiveEndOfStream(InputPinBase*) {
    {
        std::lock_guard lock(codecMutex_);
        if (codec_) {
            // A null packet makes the decoder give up its delayed frames. The flush then ends
            // draining mode, so it can accept packets again.
            if (avcodec_send_packet(codec_->context, nullptr) >= 0) DrainFrames();
            avcodec_flush_buffers(codec_->context);
        }
    }
    // Sent after the drained blocks, so downstream sees the end only behind the last audio.
    return output_->DeliverEndOfStream();
}

HRESULT FFmpegAudioDecoder::ReceiveEndFlush(InputPinBase*) {
    {
        std::lock_guard lock(codecMutex_);
        if (codec_) {
            avcodec_flush_buffers(codec_->context);
            if (codec_->resampler) swr_init(codec_->resampler);  // drop buffered input
            codec_->discontinuity = true;
            // Times from before the flush must not carry over to an untimed frame after it.
            codec_->haveTime = false;
        }
    }
    return output_->DeliverEndFlush();
}

}  // namespace vantaro
