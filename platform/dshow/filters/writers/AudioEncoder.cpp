/*
 * Converts 16-bit PCM samples to a format the encoder takes and sends them to it in frames of the
 * size it wants. Open must succeed first: it sets up the encoder session, the resampler and the
 * queue. Encode resamples each input sample into the queue and Drain cuts full frames from it,
 * numbering them by a running sample count. Finish comes last, emptying the resampler, the queue
 * and then the encoder.
 */
#include "platform/dshow/filters/writers/AudioEncoder.h"

#include "platform/dshow/interfaces/Errors.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <vector>

namespace vantaro {

namespace {

// The encoder's rate nearest above `wanted` (or its highest), `wanted` when it takes any.
int PickRate(const AVCodec& codec, int wanted) {
    const int* rates = codec.supported_samplerates;
    if (!rates) return wanted;
    int above = 0, highest = 0;
    // The list ends with a zero. Wanting 22050 from {48000, 44100, 32000} gives 32000, and wanting
    // 96000 gives 48000, the highest.
    for (const int* r = rates; *r; ++r) {
        if (*r == wanted) return wanted;
        if (*r > wanted && (!above || *r < above)) above = *r;
        highest = std::max(highest, *r);
    }
    return above ? above : highest ? highest : wanted;
}

AVSampleFormat PickFormat(const AVCodec& codec) {
    const AVSampleFormat* formats = codec.sample_fmts;
    if (!formats) return AV_SAMPLE_FMT_FLTP;
    // Planar float is taken when offered, otherwise the encoder's first format.
    for (const AVSampleFormat* f = formats; *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == AV_SAMPLE_FMT_FLTP) return *f;
    return formats[0];
}

}  // namespace

AudioEncoder::~AudioEncoder() {
    // av_frame_free and swr_free accept null handles, so this also works after an Open that failed
    // part way.
    av_frame_free(&frame_);
    if (queue_) av_audio_fifo_free(queue_);
    swr_free(&resampler_);
}

HRESULT AudioEncoder::Open(const AM_MEDIA_TYPE& type, const WriterSettings& settings, const char* encoder,
                           FileMuxer& muxer, std::string* error) {
    // The block's size is checked before it is read as a WAVEFORMATEX.
    if (type.formattype != FORMAT_WaveFormatEx || type.cbFormat < sizeof(WAVEFORMATEX)) {
        *error = "The audio input carries no sound format";
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    const auto& wave = *reinterpret_cast<const WAVEFORMATEX*>(type.pbFormat);
    inputRate_ = static_cast<int>(wave.nSamplesPerSec);
    inputChannels_ = wave.nChannels;
    AVChannelLayout inLayout{}, outLayout{};
    av_channel_layout_default(&inLayout, inputChannels_);
    // More than two channels are mixed down to stereo; mono and stereo stay as they are.
    av_channel_layout_default(&outLayout, inputChannels_ > 2 ? 2 : inputChannels_);
    auto configure = [&](AVCodecContext& c, std::string*) {
        c.sample_rate = PickRate(*c.codec, inputRate_);
        c.sample_fmt = PickFormat(*c.codec);
        av_channel_layout_copy(&c.ch_layout, &outLayout);
        // One tick is one sample per channel, which lets Drain advance the timestamp by the
        // frame's sample count.
        c.time_base = AVRational{1, c.sample_rate};
        c.bit_rate = settings.audioBitRate > 0 ? settings.audioBitRate : 128000;
        return true;
    };
    if (HRESULT hr = session_.Open(encoder, configure, muxer, error); FAILED(hr)) return hr;
    // The resampler and queue are set up from the opened context, so their output matches what the
    // encoder expects. The input side is read as interleaved 16-bit.
    const AVCodecContext& c = *session_.Context();
    if (swr_alloc_set_opts2(&resampler_, &outLayout, c.sample_fmt, c.sample_rate, &inLayout, AV_SAMPLE_FMT_S16,
                            inputRate_, 0, nullptr) < 0 ||
        swr_init(resampler_) < 0) {
        *error = "Cannot convert " + std::to_string(inputRate_) + " Hz sound for the encoder";
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    // 4096 is only the starting capacity; the queue grows when more is written.
    queue_ = av_audio_fifo_alloc(c.sample_fmt, c.ch_layout.nb_channels, 4096);
    frame_ = av_frame_alloc();
    if (!queue_ || !frame_) return E_OUTOFMEMORY;
    return S_OK;
}

HRESULT AudioEncoder::Encode(const MediaSample& sample, std::string* error) {
    if (!session_.IsOpen()) return E_UNEXPECTED;
    const AVCodecContext& c = *session_.Context();
    // Two bytes per channel: in stereo, 4096 bytes make 1024 sample frames. An incomplete one at
    // the end is left out.
    const int frameBytes = 2 * inputChannels_;
    const int count = static_cast<int>(sample.GetSize() / frameBytes);
    // Sound ending at or before time zero is dropped before started_ is set, so the first sample
    // kept decides the start time.
    if (count == 0 || (sample.HasTime() && sample.Stop() <= 0)) return S_OK;
    if (!started_) {
        started_ = true;
        // Only the first kept sample's time is used; later frames are numbered by count. A start
        // of 5,000,000 units of 100 ns, half a second, becomes 24000 at 48000 Hz.
        if (sample.HasTime() && sample.Start() > 0)
            nextPts_ = av_rescale_q(sample.Start(), AVRational{1, 10000000}, c.time_base);
    }
    // An upper bound that includes what the resampler still holds from earlier calls.
    const int room = swr_get_out_samples(resampler_, count);
    std::vector<uint8_t*> planes(c.ch_layout.nb_channels, nullptr);
    if (av_samples_alloc(planes.data(), nullptr, c.ch_layout.nb_channels, room, c.sample_fmt, 0) < 0)
        return E_OUTOFMEMORY;
    const uint8_t* in = sample.GetPointer();
    int made = swr_convert(resampler_, planes.data(), room, &in, count);
    if (made > 0) av_audio_fifo_write(queue_, reinterpret_cast<void**>(planes.data()), made);
    // All planes share one allocation, so freeing the first frees them all; done before the error
    // check so a failed conversion does not leak.
    av_freep(&planes[0]);
    if (made < 0) {
        *error = "Cannot convert the sound for the encoder";
        return E_FAIL;
    }
    return Drain(false, error);
}

HRESULT AudioEncoder::Drain(bool all, std::string* error) {
    const AVCodecContext& c = *session_.Context();
    const bool anySize = c.frame_size == 0 || (c.codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    const int size = anySize ? 1024 : c.frame_size;
    const bool smallLast = anySize || (c.codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME);
    // With 2500 samples queued and a size of 1024, two frames go out and 452 samples wait. With
    // `all` they go out too, as a short frame or padded with 572 silent samples if the encoder
    // needs full ones.
    while (av_audio_fifo_size(queue_) >= size || (all && av_audio_fifo_size(queue_) > 0)) {
        const int take = std::min(size, av_audio_fifo_size(queue_));
        // Each frame gets a new buffer, since the encoder may still hold a reference to the last
        // one.
        av_frame_unref(frame_);
        frame_->format = c.sample_fmt;
        frame_->sample_rate = c.sample_rate;
        frame_->nb_samples = smallLast ? take : size;
        av_channel_layout_copy(&frame_->ch_layout, &c.ch_layout);
        if (av_frame_get_buffer(frame_, 0) < 0) return E_OUTOFMEMORY;
        if (take < frame_->nb_samples)
            av_samples_set_silence(frame_->data, take, frame_->nb_samples - take, c.ch_layout.nb_channels,
                                   c.sample_fmt);
        av_audio_fifo_read(queue_, reinterpret_cast<void**>(frame_->data), take);
        frame_->pts = nextPts_;
        // Padding counts too, so timestamps match the length actually sent.
        nextPts_ += frame_->nb_samples;
        if (HRESULT hr = session_.Send(frame_, error); FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT AudioEncoder::Finish(std::string* error) {
    if (!session_.IsOpen()) return S_OK;
    const AVCodecContext& c = *session_.Context();
    // What the resampler still holds.
    const int room = swr_get_out_samples(resampler_, 0);
    if (room > 0) {
        std::vector<uint8_t*> planes(c.ch_layout.nb_channels, nullptr);
        if (av_samples_alloc(planes.data(), nullptr, c.ch_layout.nb_channels, room, c.sample_fmt, 0) >= 0) {
            // A null input makes the resampler give out its remaining samples.
            int made = swr_convert(resampler_, planes.data(), room, nullptr, 0);
            if (made > 0) av_audio_fifo_write(queue_, reinterpret_cast<void**>(planes.data()), made);
            av_freep(&planes[0]);
        }
    }
    if (HRESULT hr = Drain(true, error); FAILED(hr)) return hr;
    // In libavcodec a null frame marks the end of the stream, so it must follow the last queued
    // sound.
    return session_.Send(nullptr, error);
}

}  // namespace vantaro
