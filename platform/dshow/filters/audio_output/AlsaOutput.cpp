/*
 * Plays interleaved 16-bit samples through a non-blocking ALSA stream. Open must succeed before
 * Write does anything; Close, Delay and Drop do nothing harmful on a closed stream, as a null pcm_
 * marks that state.
 */
#include "platform/dshow/filters/audio_output/AlsaOutput.h"

#include <alsa/asoundlib.h>

#include <cerrno>

namespace vantaro {

namespace {

constexpr unsigned kLatencyMicroseconds = 200000;
// The longest single wait for room, and so roughly how late an abort is noticed.
constexpr int kWaitSliceMs = 20;

}  // namespace

AlsaOutput::~AlsaOutput() { Close(); }

int AlsaOutput::Probe(const std::string& device) {
    snd_pcm_t* pcm = nullptr;
    int ret = snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (ret == 0) snd_pcm_close(pcm);
    return ret;
}

bool AlsaOutput::Open(const std::string& device, unsigned rate, unsigned channels) {
    Close();
    if (snd_pcm_open(&pcm_, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        pcm_ = nullptr;
        return false;
    }
    // The 1 lets ALSA resample when the hardware lacks the rate, which the odd rates of changed
    // playback speed need.
    if (snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, channels, rate, 1,
                           kLatencyMicroseconds) < 0) {
        Close();
        return false;
    }
    rate_ = rate;
    channels_ = channels;
    return true;
}

void AlsaOutput::Close() {
    if (!pcm_) return;
    snd_pcm_drop(pcm_);
    snd_pcm_close(pcm_);
    pcm_ = nullptr;
}

bool AlsaOutput::Write(const std::int16_t* data, std::size_t frames, const std::function<bool()>& abort) {
    if (!pcm_) return false;
    while (frames > 0) {
        if (abort()) return false;
        snd_pcm_sframes_t n = snd_pcm_writei(pcm_, data, frames);
        if (n == -EAGAIN) {
            snd_pcm_wait(pcm_, kWaitSliceMs);
            continue;
        }
        if (n < 0) {
            // Underrun or suspend: recover and go on; anything else ends the output.
            if (snd_pcm_recover(pcm_, static_cast<int>(n), 1) < 0) return false;
            continue;
        }
        // A write may take only part of the frames; the pointer moves by samples, so 100 stereo
        // frames advance it by 200.
        data += static_cast<std::size_t>(n) * channels_;
        frames -= static_cast<std::size_t>(n);
    }
    return true;
}

long AlsaOutput::Delay() {
    if (!pcm_) return 0;
    snd_pcm_sframes_t delay = 0;
    if (snd_pcm_delay(pcm_, &delay) < 0 || delay < 0) return 0;
    return static_cast<long>(delay);
}

void AlsaOutput::Drop() {
    if (!pcm_) return;
    snd_pcm_drop(pcm_);
    // Dropping leaves the stream stopped; it must be prepared before it accepts samples again.
    snd_pcm_prepare(pcm_);
}

}  // namespace vantaro
