/*
 * Demuxes the file and feeds the packets of one video stream to a decoder, counting the pictures
 * and discarding their contents.
 */
#include "LibraryDecode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace vantaro::bench {

int DecodeWithLibraryAlone(const std::string& path, int threads) {
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return -1;
    // Stays -1 until the decoder is open, so 0 means it opened but gave no picture.
    int frames = -1;
    AVCodecContext* ctx = nullptr;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const int index = avformat_find_stream_info(fmt, nullptr) < 0
                          ? -1
                          : av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec = index >= 0 ? avcodec_find_decoder(fmt->streams[index]->codecpar->codec_id) : nullptr;
    if (codec && pkt && frame && (ctx = avcodec_alloc_context3(codec)) &&
        avcodec_parameters_to_context(ctx, fmt->streams[index]->codecpar) >= 0) {
        ctx->thread_count = threads;
        if (avcodec_open2(ctx, codec, nullptr) >= 0) {
            frames = 0;
            while (av_read_frame(fmt, pkt) >= 0) {
                // A packet can yield no picture or several; taking all of them before the next
                // send keeps the decoder from refusing that packet.
                if (pkt->stream_index == index && avcodec_send_packet(ctx, pkt) >= 0)
                    while (avcodec_receive_frame(ctx, frame) >= 0) ++frames;
                av_packet_unref(pkt);
            }
            // The null packet starts draining: pictures held back for reordering or by decoder
            // threads come out only now.
            avcodec_send_packet(ctx, nullptr);
            while (avcodec_receive_frame(ctx, frame) >= 0) ++frames;
        }
    }
    // Failed setups also end here; these calls accept null pointers.
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    avformat_close_input(&fmt);
    return frames;
}

}  // namespace vantaro::bench
