/*
 * Decodes compressed sound and resamples it to 16-bit PCM in a format fixed when the input
 * connects. SetInputType stores the CODEC_FORMAT block and derives the output rate and channels
 * from it; StartStreaming opens a Codec from that block, and StopStreaming frees it. Each sample
 * goes through the session, which calls DeliverFrame for every finished frame to convert, time and
 * pass it on. ProcessSample, Drain and Flush rely on the Codec, so they belong between start and
 * stop.
 */
#include "platform/dshow/filters/decoders/FFmpegAudioDecoder.h"

#include "platform/dshow/filters/decoders/DecoderPage.h"
#include "platform/dshow/filters/decoders/DecoderSession.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/base/OutputPinBase.h"
#include "platform/dshow/interfaces/Uuids.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace vantaro {

namespace {

constexpr std::size_t kBlockQueue = 16;  // decoded blocks waiting for the renderer
constexpr REFERENCE_TIME kSecond = 10000000;

// Gives the block only when it holds both the fixed part and the extradata it announces, since the
// session later copies cbExtradata bytes from it; null otherwise.
const CODEC_FORMAT* CodecFormatOf(const AM_MEDIA_TYPE& mt) {
    if (mt.formattype != FORMAT_CodecParameters || !mt.pbFormat || mt.cbFormat < sizeof(CODEC_FORMAT)) return nullptr;
    auto* f = reinterpret_cast<const CODEC_FORMAT*>(mt.pbFormat);
    if (mt.cbFormat < sizeof(CODEC_FORMAT) + f->cbExtradata) return nullptr;
    return f;
}

}  // namespace

// What exists only while streaming: the decoder, the resampler behind it and the running clock for
// frames without a time.
struct FFmpegAudioDecoder::Codec {
    explicit Codec(FilterBase& owner) : session(owner, DecoderSession::KeyFrames::Ignore) {}
    ~Codec() {
        swr_free(&resampler);
        av_channel_layout_uninit(&inLayout);
    }
    DecoderSession session;
    SwrContext* resampler = nullptr;
    AVChannelLayout inLayout{};  // what the resampler was set up for
    int inRate = 0;
    int inFormat = -1;
    REFERENCE_TIME nextTime = 0;  // where the next block starts when a frame has no time
    bool haveTime = false;
    // Set until the first block goes out, and again after a flush.
    bool discontinuity = true;
};

FFmpegAudioDecoder::FFmpegAudioDecoder() : TransformBase(CLSID_FFmpegAudioDecoder, kBlockQueue) {}

FFmpegAudioDecoder::~FFmpegAudioDecoder() = default;

HRESULT FFmpegAudioDecoder::CheckInputType(const AM_MEDIA_TYPE& mt) {
    const CODEC_FORMAT* f = CodecFormatOf(mt);
    if (mt.majortype != MEDIATYPE_Audio || mt.subtype != MEDIASUBTYPE_CodecPacket || !f || f->mediaKind != 1)
        return VFW_E_TYPE_NOT_ACCEPTED;
    if (f->sampleRate <= 0 || f->channels <= 0) return VFW_E_TYPE_NOT_ACCEPTED;
    return avcodec_find_decoder(static_cast<AVCodecID>(f->codecId)) ? S_OK : VFW_E_NO_DECOMPRESSOR;
}

HRESULT FFmpegAudioDecoder::CheckOutputType(OutputPinBase*, const AM_MEDIA_TYPE& mt) {
    if (mt.majortype != MEDIATYPE_Audio || mt.subtype != MEDIASUBTYPE_PCM || mt.formattype != FORMAT_WaveFormatEx ||
        !mt.pbFormat || mt.cbFormat < sizeof(WAVEFORMATEX))
        return VFW_E_TYPE_NOT_ACCEPTED;
    const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(mt.pbFormat);
    if (wfx->wFormatTag != WAVE_FORMAT_PCM || wfx->wBitsPerSample != 16 ||
        wfx->nChannels != channels_ || static_cast<int>(wfx->nSamplesPerSec) != sampleRate_)
        return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

HRESULT FFmpegAudioDecoder::GetOutputType(OutputPinBase*, int index, AM_MEDIA_TYPE* mt) {
    if (index != 0) return VFW_S_NO_MORE_ITEMS;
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
    // Two bytes for each channel: stereo gives 4 bytes a block, which at 48000 Hz makes 192000
    // bytes a second.
    wfx->nBlockAlign = static_cast<WORD>(channels_ * 2);
    wfx->nAvgBytesPerSec = wfx->nSamplesPerSec * wfx->nBlockAlign;
    mt->bFixedSizeSamples = TRUE;
    mt->lSampleSize = wfx->nBlockAlign;
    return S_OK;
}

HRESULT FFmpegAudioDecoder::SetInputType(const AM_MEDIA_TYPE& mt) {
    const CODEC_FORMAT* f = CodecFormatOf(mt);
    if (!f) return VFW_E_TYPE_NOT_ACCEPTED;
    // Checked before anything is stored, so a refused type leaves the former format in place.
    if (HRESULT hr = DecoderSession::CheckHeader(*f); FAILED(hr)) return hr;
    format_.assign(mt.pbFormat, mt.pbFormat + mt.cbFormat);
    sampleRate_ = f->sampleRate;
    channels_ = f->channels == 1 ? 1 : 2;
    return S_OK;
}

void FFmpegAudioDecoder::ClearInputType() {
    format_.clear();
    sampleRate_ = channels_ = 0;
}

HRESULT FFmpegAudioDecoder::StartStreaming() { return OpenCodec(); }

// Builds the new Codec aside and puts it in place only once it is open, so a failure leaves codec_
// as it was; ProcessSample relies on this when the coding changes.
HRESULT FFmpegAudioDecoder::OpenCodec() {
    auto* f = reinterpret_cast<const CODEC_FORMAT*>(format_.data());
    auto codec = std::make_unique<Codec>(*this);
    HRESULT hr = codec->session.Open(*f, [f](AVCodecContext& ctx) {
        ctx.codec_type = AVMEDIA_TYPE_AUDIO;
        ctx.sample_rate = f->sampleRate;
        av_channel_layout_default(&ctx.ch_layout, f->channels);
        ctx.sample_fmt = static_cast<AVSampleFormat>(f->format);
        ctx.bit_rate = f->bitRate;
        ctx.block_align = f->blockAlign;
        ctx.frame_size = f->frameSize;
    });
    if (hr != S_OK) return hr;
    codec_ = std::move(codec);
    return S_OK;
}

void FFmpegAudioDecoder::StopStreaming() { codec_.reset(); }

HRESULT FFmpegAudioDecoder::ProcessSample(const SamplePtr& sample) {
    if (const AM_MEDIA_TYPE* mt = sample->GetMediaType()) {
        // Another coding from here on: what the old decoder holds is given out
        // first, then a decoder for the new one takes over. The output stays.
        if (CheckInputType(*mt) != S_OK || mt->cbFormat < sizeof(CODEC_FORMAT)) return VFW_E_TYPE_NOT_ACCEPTED;
        const auto* f = reinterpret_cast<const CODEC_FORMAT*>(mt->pbFormat);
        if (HRESULT hr = DecoderSession::CheckHeader(*f); FAILED(hr)) return hr;
        // Must run before format_ and codec_ are replaced, because DeliverFrame works on the old
        // codec's frame and resampler.
        codec_->session.Finish([this] { return DeliverFrame(); });
        std::vector<BYTE> previous = std::exchange(format_, std::vector<BYTE>(mt->pbFormat, mt->pbFormat + mt->cbFormat));
        // The clock and the discontinuity mark are carried over, so a frame without a time
        // continues where the old coding ended. They are read after Finish, which may still
        // advance them.
        const bool haveTime = codec_->haveTime, discontinuity = codec_->discontinuity;
        const REFERENCE_TIME nextTime = codec_->nextTime;
        if (HRESULT hr = OpenCodec(); hr != S_OK) {
            // The old codec is still in place, so its format goes back with it and the two agree.
            format_ = std::move(previous);
            return FAILED(hr) ? hr : E_FAIL;
        }
        codec_->haveTime = haveTime;
        codec_->nextTime = nextTime;
        codec_->discontinuity = discontinuity;
    }
    return codec_->session.Send(*sample, [this] { return DeliverFrame(); });
}

HRESULT FFmpegAudioDecoder::DeliverFrame() {
    AVFrame* frame = codec_->session.Frame();
    if (frame->nb_samples <= 0 || frame->sample_rate <= 0) return S_OK;
    Codec& c = *codec_;
    // The resampler is rebuilt when a frame's rate, sample format or layout differs from what it
    // was set up for; its output side stays at channels_ and sampleRate_, so the connected type
    // holds.
    if (!c.resampler || c.inRate != frame->sample_rate || c.inFormat != frame->format ||
        av_channel_layout_compare(&c.inLayout, &frame->ch_layout) != 0) {
        swr_free(&c.resampler);
        AVChannelLayout outLayout{};
        av_channel_layout_default(&outLayout, channels_);
        int ret = swr_alloc_set_opts2(&c.resampler, &outLayout, AV_SAMPLE_FMT_S16, sampleRate_, &frame->ch_layout,
                                      static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&outLayout);
        if (ret < 0 || swr_init(c.resampler) < 0) {
            swr_free(&c.resampler);
            return S_OK;  // a layout we cannot convert: skip the block
        }
        av_channel_layout_uninit(&c.inLayout);
        av_channel_layout_copy(&c.inLayout, &frame->ch_layout);
        c.inRate = frame->sample_rate;
        c.inFormat = frame->format;
    }
    // An upper bound that includes samples the resampler still holds; the number really written
    // then sets the sample's size.
    int capacity = swr_get_out_samples(c.resampler, frame->nb_samples);
    if (capacity <= 0) return S_OK;
    auto sample = std::make_shared<MediaSample>(static_cast<std::size_t>(capacity) * channels_ * 2);
    uint8_t* out[1] = {sample->GetPointer()};
    // For planar sound extended_data has one pointer for each channel, even beyond those that fit
    // in the frame's data array.
    int got = swr_convert(c.resampler, out, capacity, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (got <= 0) return S_OK;
    sample->SetSize(static_cast<std::size_t>(got) * channels_ * 2);

    int64_t ts = frame->best_effort_timestamp;
    // The decoder's time comes first, then the end of the previous block, then 0. The length
    // follows from the output samples: 1024 at 48000 Hz last 213333 units.
    REFERENCE_TIME start = ts != AV_NOPTS_VALUE ? ts : (c.haveTime ? c.nextTime : 0);
    REFERENCE_TIME stop = start + got * kSecond / sampleRate_;
    // Advanced before the drop below, so the clock keeps running through blocks that are not
    // delivered.
    c.nextTime = stop;
    c.haveTime = true;
    if (stop <= 0) return S_OK;  // before the segment: decoded only to get there
    sample->SetTime(start, stop);
    sample->SetSyncPoint(true);
    sample->SetDiscontinuity(c.discontinuity);
    c.discontinuity = false;
    return Output()->Deliver(std::move(sample));
}

void FFmpegAudioDecoder::Drain() {
    codec_->session.Finish([this] { return DeliverFrame(); });
}

void FFmpegAudioDecoder::Flush() {
    // The decoder, the resampler and the clock are reset together, because the next sample may
    // come from elsewhere in the stream. Without haveTime, a first frame that has no time starts
    // at 0.
    avcodec_flush_buffers(codec_->session.Context());
    if (codec_->resampler) swr_init(codec_->resampler);  // drop buffered input
    codec_->discontinuity = true;
    codec_->haveTime = false;
}

void* FFmpegAudioDecoder::QueryOther(REFIID riid) {
    return ISpecifyPropertyPages::Implements(riid) ? static_cast<ISpecifyPropertyPages*>(this) : nullptr;
}

HRESULT FFmpegAudioDecoder::GetPages(CAUUID* pPages) { return FillPages(pPages, {CLSID_DecoderPropertyPage}); }

}  // namespace vantaro
