// Encodes the raw pictures of a file writer's video input: each picture is
// scaled into the output size (WriterSettings, else the input's) in the 4:2:0
// layout every encoder of the profiles takes, stamped with its place in the
// output frame rate (the settings', else the input type's) and encoded.
//
// A picture whose time falls on the same output frame as the one before is left
// out: that is how a lower output rate is made. Pictures before the stream's
// start (negative times, the lead-in after a seek) are left out too. A format
// change on a sample (a new input size) is followed; the output size stays.
#pragma once

#include "platform/dshow/base/MediaSample.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/filters/picture/VideoFormat.h"
#include "platform/dshow/filters/picture/VideoScaler.h"
#include "platform/dshow/filters/writers/EncoderSession.h"
#include "platform/dshow/filters/writers/WriterProfile.h"

#include <cstdint>
#include <limits>
#include <string>

struct AVFrame;

namespace vantaro {

class VideoEncoder {
public:
    VideoEncoder() = default;
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // `type`: the input pin's agreed type (a VideoFormat).
    HRESULT Open(const AM_MEDIA_TYPE& type, const WriterSettings& settings, const char* encoder, FileMuxer& muxer,
                 std::string* error);
    HRESULT Encode(const MediaSample& sample, std::string* error);
    // Drains the encoder at the end of the stream.
    HRESULT Finish(std::string* error);

private:
    VideoFormat format_;
    EncoderSession session_;
    VideoScaler scaler_;
    AVFrame* frame_ = nullptr;
    std::int64_t lastPts_ = std::numeric_limits<std::int64_t>::min();
};

}  // namespace vantaro
