// Encodes the 16-bit PCM of a file writer's audio input: converted to the
// encoder's sample layout and rate (more than two channels are mixed down to
// two, which every encoder of the profiles takes), gathered into the frame size
// the encoder wants and stamped by the count of samples written, so that the
// sound stays continuous from the first sample's time on.
#pragma once

#include "platform/dshow/base/MediaSample.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/filters/writers/EncoderSession.h"
#include "platform/dshow/filters/writers/WriterProfile.h"

#include <cstdint>
#include <string>

struct AVAudioFifo;
struct AVFrame;
struct SwrContext;

namespace vantaro {

class AudioEncoder {
public:
    AudioEncoder() = default;
    ~AudioEncoder();
    AudioEncoder(const AudioEncoder&) = delete;
    AudioEncoder& operator=(const AudioEncoder&) = delete;

    // `type`: the input pin's agreed type (16-bit PCM).
    HRESULT Open(const AM_MEDIA_TYPE& type, const WriterSettings& settings, const char* encoder, FileMuxer& muxer,
                 std::string* error);
    HRESULT Encode(const MediaSample& sample, std::string* error);
    // Writes what is left (the last frame padded where the encoder needs whole
    // frames) and drains the encoder.
    HRESULT Finish(std::string* error);

private:
    // Encodes whole frames from the queue; `all` also the last partial one.
    HRESULT Drain(bool all, std::string* error);

    EncoderSession session_;
    SwrContext* resampler_ = nullptr;
    AVAudioFifo* queue_ = nullptr;
    AVFrame* frame_ = nullptr;
    int inputRate_ = 0;
    int inputChannels_ = 0;
    bool started_ = false;
    std::int64_t nextPts_ = 0;  // in samples of the output rate
};

}  // namespace vantaro
