// A sound device as the audio renderer uses it: one playback stream of
// interleaved signed 16-bit samples. AlsaOutput is the real one; tests put in
// one that fails on purpose (a device unplugged while playing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vantaro {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Opens device for rate and channels; false when it is missing or refuses.
    virtual bool Open(const std::string& device, unsigned rate, unsigned channels) = 0;
    virtual void Close() = 0;
    // Writes all frames, waiting for room; false when aborted or the device failed.
    virtual bool Write(const std::int16_t* data, std::size_t frames, const std::function<bool()>& abort) = 0;
    // Frames written and not yet heard.
    virtual long Delay() = 0;
    // Discards what has not been heard yet.
    virtual void Drop() = 0;
};

}  // namespace vantaro
