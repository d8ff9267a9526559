/*
 * Demuxes a file and counts the pictures its video decoder gives back; both public functions share
 * one loop and differ only in whether it also decodes sound and paces itself. Packets go to the
 * decoder of their stream, and the finished pictures are taken out after each packet and once more
 * at the end. Failure to open the file or the video decoder gives -1, while sound that cannot be
 * decoded is left out.
 */
#include "LibraryDecode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <chrono>
#include <cstdint>
#include <thread>

namespace vantaro::bench {
namespace {

// Returns null for a negative index, so a failed stream search can be passed straight in. The
// caller frees the context it gets.
AVCodecContext* OpenDecoder(AVFormatContext* fmt, int index, int threads) {
    if (index < 0) return nullptr;
    const AVCodec* codec = avcodec_find_decoder(fmt->streams[index]->codecpar->codec_id);
    AVCodecContext* ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (ctx && avcodec_parameters_to_context(ctx, fmt->streams[index]->codecpar) >= 0) {
        ctx->thread_count = threads;
        if (avcodec_open2(ctx, codec, nullptr) >= 0) return ctx;
    }
    // Also reached with a null context when no decoder was found, which this call accepts.
    avcodec_free_context(&ctx);
    return nullptr;
}

// Waits, when pacing, until the picture's time from the first picture has come.
class Pace {
public:
    Pace(bool on, AVRational timeBase) : on_(on), timeBase_(timeBase) {}
    void Wait(const AVFrame& frame) {
        if (!on_ || frame.best_effort_timestamp == AV_NOPTS_VALUE) return;
        // The first timed picture sets both origins, so a stream that does not start at 0 causes
        // no initial wait.
        if (first_ == AV_NOPTS_VALUE) {
            first_ = frame.best_effort_timestamp;
            start_ = std::chrono::steady_clock::now();
        }
        // With a time base of 1/25, a first timestamp of 100 and a current one of 150, this is 50
        // * 0.04 = 2 seconds after start_. The deadline is absolute, so a late picture returns at
        // once and delays do not add up.
        const double seconds = static_cast<double>(frame.best_effort_timestamp - first_) * av_q2d(timeBase_);
        std::this_thread::sleep_until(start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                   std::chrono::duration<double>(seconds)));
    }

private:
    bool on_;
    AVRational timeBase_;
    std::int64_t first_ = AV_NOPTS_VALUE;
    std::chrono::steady_clock::time_point start_;
};

int Decode(const std::string& path, int threads, bool realTime) {
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return -1;
    const bool found = avformat_find_stream_info(fmt, nullptr) >= 0;
    const int video = found ? av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
    const int audio = found && realTime ? av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0) : -1;
    AVCodecContext* pictures = OpenDecoder(fmt, video, threads);
    AVCodecContext* sound = OpenDecoder(fmt, audio, 1);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int frames = -1;
    if (pictures && pkt && frame) {
        frames = 0;
        Pace pace(realTime, fmt->streams[video]->time_base);
        auto drain = [&] {
            while (avcodec_receive_frame(pictures, frame) >= 0) {
                ++frames;
                pace.Wait(*frame);
            }
        };
        while (av_read_frame(fmt, pkt) >= 0) {
            if (pkt->stream_index == video && avcodec_send_packet(pictures, pkt) >= 0) drain();
            if (sound && pkt->stream_index == audio && avcodec_send_packet(sound, pkt) >= 0)
                while (avcodec_receive_frame(sound, frame) >= 0) {
                }
            av_packet_unref(pkt);
        }
        // A null packet puts the decoder in draining mode; pictures held back for reordering or by
        // frame threads come out only now and would otherwise be missing from the count.
        avcodec_send_packet(pictures, nullptr);
        drain();
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&sound);
    avcodec_free_context(&pictures);
    avformat_close_input(&fmt);
    return frames;
}

}  // namespace

int DecodeWithLibraryAlone(const std::string& path, int threads) { return Decode(path, threads, false); }

int DecodeWithLibraryAtPace(const std::string& path, int threads) { return Decode(path, threads, true); }

}  // namespace vantaro::bench
