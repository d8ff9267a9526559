// The sound device under the audio renderer: one ALSA playback stream of
// interleaved signed 16-bit samples. Used from one thread at a time (the
// renderer's streaming thread, or its controlling thread once that has ended).
// Writes never block for long: they wait in short slices and give up when the
// caller's abort test says so, so that stop and flush are prompt.
#pragma once

#include "platform/dshow/filters/audio_output/SoundOutput.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

typedef struct _snd_pcm snd_pcm_t;

namespace vantaro {

class AlsaOutput : public SoundOutput {
public:
    AlsaOutput() = default;
    AlsaOutput(const AlsaOutput&) = delete;
    AlsaOutput& operator=(const AlsaOutput&) = delete;
    ~AlsaOutput() override;

    // Opens device for rate and channels with about 200 ms of buffer; false
    // when there is no such device or it refuses the format.
    bool Open(const std::string& device, unsigned rate, unsigned channels) override;
    // Whether device can be opened for playback now: 0, or the negative error number.
    static int Probe(const std::string& device);
    void Close() override;
    bool IsOpen() const { return pcm_ != nullptr; }
    unsigned Rate() const { return rate_; }

    // Writes all frames, waiting for room; false when aborted or the device failed.
    bool Write(const std::int16_t* data, std::size_t frames, const std::function<bool()>& abort) override;
    // Frames written and not yet heard.
    long Delay() override;
    // Discards what has not been heard yet.
    void Drop() override;

private:
    snd_pcm_t* pcm_ = nullptr;
    unsigned rate_ = 0;
    unsigned channels_ = 0;
};

}  // namespace vantaro
