/*
 * Writes encoded packets through FFmpeg's container library into a temporary file and moves that
 * file to its final name at the end. Open creates the file and its byte stream, AddStream
 * describes each encoder, Begin writes the header, Write interleaves packets, and Finish writes
 * the trailer, closes and commits. The container context doubles as the state: while it is null,
 * the steps after Open refuse to work. Failures pass through LibraryFailure, which turns library
 * error numbers into result codes and a sentence.
 */
#include "platform/dshow/filters/writers/FileMuxer.h"

#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/ffmpeg/FfmpegError.h"
#include "platform/dshow/ffmpeg/FfmpegLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace vantaro {

// A system error such as AVERROR(ENOSPC) is a small negative number and becomes STG_E_MEDIUMFULL.
// The library's own error tags lie far beyond 4096 and give `otherwise`, as does EINVAL, which the
// library also uses for parameters it refuses.
HRESULT LibraryFailure(int error, const std::string& doing, HRESULT otherwise, std::string* text) {
    *text = doing + ": " + FfmpegError::Text(error);
    // The library passes system errors on as negated errno values.
    if (error < 0 && -error < 4096 && error != AVERROR(EINVAL)) return WriteErrorResult(-error);
    return otherwise;
}

FileMuxer::~FileMuxer() { Close(); }

void FileMuxer::Close() {
    if (context_) {
        // avformat_free_context does not close the byte stream, so it is closed first; the
        // temporary file is removed after that.
        if (context_->pb) avio_closep(&context_->pb);
        avformat_free_context(context_);
        context_ = nullptr;
    }
    file_.Discard();
}

HRESULT FileMuxer::Open(const std::string& path, const ContainerProfile& profile, std::string* error) {
    FfmpegLog::Install();
    Close();
    path_ = path;
    if (HRESULT hr = file_.Create(path, error); FAILED(hr)) return hr;
    // The container is named explicitly, since the temporary name ends in a process id and a
    // counter, not in a media extension.
    int ret = avformat_alloc_output_context2(&context_, nullptr, profile.muxer, file_.TemporaryPath().c_str());
    if (ret < 0 || !context_) return LibraryFailure(ret, "No container " + std::string(profile.muxer), E_FAIL, error);
    ret = avio_open(&context_->pb, file_.TemporaryPath().c_str(), AVIO_FLAG_WRITE);
    if (ret < 0) return LibraryFailure(ret, "Cannot write " + path, STG_E_WRITEFAULT, error);
    return S_OK;
}

bool FileMuxer::WantsGlobalHeader() const { return context_ && (context_->oformat->flags & AVFMT_GLOBALHEADER); }

AVStream* FileMuxer::AddStream(const AVCodecContext& encoder) {
    if (!context_) return nullptr;
    AVStream* stream = avformat_new_stream(context_, nullptr);
    if (!stream) return nullptr;
    if (avcodec_parameters_from_context(stream->codecpar, &encoder) < 0) return nullptr;
    // Only a wish: avformat_write_header may choose another time base for the stream, which is why
    // Write rescales each packet. With 1/25 in the encoder and 1/1000 in the stream, time 3
    // becomes 120.
    stream->time_base = encoder.time_base;
    if (encoder.codec_type == AVMEDIA_TYPE_VIDEO) {
        stream->avg_frame_rate = encoder.framerate;
        stream->sample_aspect_ratio = encoder.sample_aspect_ratio;
    }
    return stream;
}

HRESULT FileMuxer::Begin(std::string* error) {
    if (!context_) return E_UNEXPECTED;
    int ret = avformat_write_header(context_, nullptr);
    if (ret < 0) return LibraryFailure(ret, "Cannot start the file " + path_, VFW_E_TYPE_NOT_ACCEPTED, error);
    return S_OK;
}

HRESULT FileMuxer::Write(AVPacket* packet, const AVCodecContext& encoder, AVStream* stream, std::string* error) {
    if (!context_) return E_UNEXPECTED;
    av_packet_rescale_ts(packet, encoder.time_base, stream->time_base);
    packet->stream_index = stream->index;
    int ret = av_interleaved_write_frame(context_, packet);
    // Output is buffered, so a failed disk write may show up in the byte stream's error field and
    // not in the call's result.
    if (ret >= 0 && context_->pb->error < 0) ret = context_->pb->error;
    if (ret < 0) return LibraryFailure(ret, "Cannot write " + path_, STG_E_WRITEFAULT, error);
    return S_OK;
}

HRESULT FileMuxer::Finish(std::string* error) {
    if (!context_) return E_UNEXPECTED;
    int ret = av_write_trailer(context_);
    if (ret >= 0) {
        // Pushes the last buffered bytes out before the error field is read; otherwise a disk that
        // fills up at the very end would be noticed later.
        avio_flush(context_->pb);
        ret = context_->pb->error;
    }
    // Closed even after a failure. The call also nulls the pointer, so Close does not close it a
    // second time.
    int closed = avio_closep(&context_->pb);
    if (ret >= 0) ret = closed;
    if (ret < 0) {
        HRESULT hr = LibraryFailure(ret, "Cannot finish " + path_, STG_E_WRITEFAULT, error);
        Close();
        return hr;
    }
    avformat_free_context(context_);
    context_ = nullptr;
    return file_.Commit(error);
}

}  // namespace vantaro
