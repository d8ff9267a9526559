// decode_alone: what decoding a clip costs with nothing else, at the pace of playing it,
// as the reference for the player's cost (compare_with_mpv.sh).
//
//   decode_alone CLIP
//
// Decodes CLIP's best video and audio streams with the decoding library, the pictures
// with the thread count the player's video decoder takes (one per core the process may
// run on), each picture waited for until its time has come, nothing shown or played.
// When the clip ends one line is printed:
//
//   cpu_per_s=<CPU seconds of all threads per second of the run> frames=<pictures>
//   threads=<decoding threads> wall_s=<seconds>
#include "support/LibraryDecode.h"

extern "C" {
#include <libavutil/cpu.h>
}

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);  // every thread of the process
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: decode_alone CLIP\n");
        return 2;
    }
    // As the player's video decoder chooses (FFmpegVideoDecoder).
    const int threads = std::clamp(av_cpu_count(), 1, 16);
    const auto start = std::chrono::steady_clock::now();
    const int frames = vantaro::bench::DecodeWithLibraryAtPace(argv[1], threads);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (frames < 0) {
        std::fprintf(stderr, "decode_alone: cannot decode %s\n", argv[1]);
        return 1;
    }
    std::printf("cpu_per_s=%.4f frames=%d threads=%d wall_s=%.3f\n", wall > 0 ? CpuSeconds() / wall : 0.0, frames,
                threads, wall);
    return 0;
}
