/*
 * Receives the library's log through one callback, joins partial messages into whole lines and
 * passes them to the added build logs and, if asked, to standard error. Install puts the callback
 * in place once; AddSink and ConfigureEcho call it themselves. The sink list is shared under a
 * mutex and the echo level is atomic, while partial lines and the refused-picture note are kept
 * per thread.
 */
#include "platform/dshow/ffmpeg/FfmpegLog.h"

#include "platform/dshow/base/BuildLog.h"

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace vantaro {

namespace {

constexpr int kBuildLogLevel = AV_LOG_WARNING;

std::mutex sinksMutex;
std::vector<BuildLog*> sinks;
std::atomic<int> echoLevel{AV_LOG_QUIET};
thread_local bool pictureRefused = false;

int LevelNamed(const char* name) {
    if (!name || !*name) return AV_LOG_QUIET;
    struct Named {
        const char* name;
        int level;
    };
    static const Named levels[] = {{"quiet", AV_LOG_QUIET},     {"0", AV_LOG_QUIET},
                                   {"error", AV_LOG_ERROR},     {"warning", AV_LOG_WARNING},
                                   {"info", AV_LOG_INFO},       {"verbose", AV_LOG_VERBOSE},
                                   {"debug", AV_LOG_DEBUG}};
    for (const Named& l : levels)
        if (std::strcmp(l.name, name) == 0) return l.level;
    return AV_LOG_WARNING;
}

void Callback(void* avcl, int level, const char* format, va_list args) {
    // av_image_check_size2: "Picture size %ux%u exceeds specified max pixel count ..."
    if (format && std::strstr(format, "max pixel count")) pictureRefused = true;
    // The note above is taken before any level test, so a refusal is recorded even when nothing is
    // logged.
    const int echo = echoLevel.load();
    bool toLogs = false;
    if (level <= kBuildLogLevel) {
        std::lock_guard lock(sinksMutex);
        toLogs = !sinks.empty();
    }
    // A lower number is more severe. A warning (24) with the echo quiet (-8) and no sinks stops
    // here, before the cost of formatting.
    if (!toLogs && level > echo) return;

    // The library may send one line in several calls; the prefix ("[h264 @ …] ")
    // belongs only to the first of them.
    thread_local int printPrefix = 1;
    thread_local std::string pending;
    char text[1024];
    av_log_format_line2(avcl, level, format, args, text, sizeof text, &printPrefix);
    pending += text;
    if (pending.empty() || pending.back() != '\n') {
        // An unfinished line waits for its next part, but not without limit: one call adds at most
        // 1023 bytes, so a line goes out at 5118 bytes at the latest.
        if (pending.size() < 4096) return;
    } else {
        pending.pop_back();
    }
    std::string line;
    line.swap(pending);

    if (level <= echo) std::fprintf(stderr, "%s\n", line.c_str());
    if (toLogs) {
        // The lock is held while writing, so once RemoveSink returns, its log gets no more lines.
        // A sink's Write must not call AddSink or RemoveSink: the mutex is not recursive.
        std::lock_guard lock(sinksMutex);
        for (BuildLog* log : sinks) log->Write("FFmpeg: " + line);
    }
}

}  // namespace

void FfmpegLog::Install() {
    static std::once_flag once;
    std::call_once(once, [] {
        echoLevel = LevelNamed(std::getenv("VANTARO_FFMPEG_LOG"));
        av_log_set_callback(Callback);
    });
}

void FfmpegLog::AddSink(BuildLog* log) {
    Install();
    std::lock_guard lock(sinksMutex);
    // A log added twice is held once, so a single RemoveSink ends it.
    if (std::find(sinks.begin(), sinks.end(), log) == sinks.end()) sinks.push_back(log);
}

void FfmpegLog::RemoveSink(BuildLog* log) {
    std::lock_guard lock(sinksMutex);
    sinks.erase(std::remove(sinks.begin(), sinks.end(), log), sinks.end());
}

bool FfmpegLog::TakePictureRefused() {
    bool refused = pictureRefused;
    pictureRefused = false;
    return refused;
}

void FfmpegLog::ConfigureEcho(const char* level) {
    // Install comes first; if it ran later, the environment's value would overwrite this level.
    Install();
    echoLevel = LevelNamed(level);
}

}  // namespace vantaro
