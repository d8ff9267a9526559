// What a file writer makes of a file name: the container its extension stands for
// and the encoders of that container, plus the settings a caller may change.
//
//   .asf .wmv     ASF        Windows Media Video 8 (wmv2), Windows Media Audio 2 (wmav2)
//   .mkv          Matroska   VP8, Opus
//   .webm         WebM       VP9, Opus
//   .mp4          MP4        H.264 (libx264), AAC
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantaro {

struct ContainerProfile {
    const char* muxer;         // the muxing library's name of the container
    const char* videoEncoder;  // the encoding library's names of the encoders
    const char* audioEncoder;
};

// What the caller sets; 0 keeps what the source gives (size, frame rate) or what
// suits the picture (video bit rate: about 0.1 bit per pixel and picture).
struct WriterSettings {
    int width = 0;
    int height = 0;
    int frameRateNum = 0;  // pictures per second as num/den
    int frameRateDen = 1;
    std::int64_t videoBitRate = 0;  // bits per second
    std::int64_t audioBitRate = 0;  // bits per second; 0: 128 kbit/s
};

// The profile for the extension of `path` (case-insensitive); nullopt for any other.
std::optional<ContainerProfile> ProfileForFile(std::string_view path);
// The extensions ProfileForFile knows, for error texts: ".asf .wmv .mkv .webm .mp4".
std::string KnownExtensions();

}  // namespace vantaro
