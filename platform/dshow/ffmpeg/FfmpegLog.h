// The decoding library's own log ("[h264 @ 0x…] concealing …"), routed through
// ours instead of going to standard error unfiltered.
//
// Silent by default. Lines at warning level and above go to every graph build
// log that is set (BuildLog, prefixed "FFmpeg: "), and to standard error when
// the environment variable VANTARO_FFMPEG_LOG asks for it: its value is a level
// ("quiet", "error", "warning", "info", "verbose", "debug"; any other non-empty
// value means "warning"), read once when the routing is installed.
//
// Thread-safe: the library logs from streaming and decoder threads.
#pragma once

namespace vantaro {

class BuildLog;

class FfmpegLog {
public:
    // Takes over the library's log; idempotent. Called by everything that opens
    // files or decoders, so no line escapes before it.
    static void Install();
    // Build logs that receive the library's lines while they are added.
    static void AddSink(BuildLog* log);
    static void RemoveSink(BuildLog* log);
    // Sets the standard-error echo as the environment variable would (null or
    // empty: off). Install applies the environment's value.
    static void ConfigureEcho(const char* level);
    // Whether the library refused a picture over its max_pixels limit on this
    // thread since the last call (it says so only in its log); clears the note.
    static bool TakePictureRefused();
};

}  // namespace vantaro
