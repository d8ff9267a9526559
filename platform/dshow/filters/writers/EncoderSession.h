// One open encoder of the encoding library and the container stream its packets
// go to, as the video and the audio encoder both use it: open by name with the
// fields the kind of stream sets, then send frames (null at the end, to drain)
// and every packet the encoder gives is written to the muxer.
//
// Not thread-safe: the file writer holds its lock around every call.
#pragma once

#include "platform/com/HResult.h"

#include <functional>
#include <string>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace vantaro {

class FileMuxer;

class EncoderSession {
public:
    // Sets the fields of the context that depend on the kind of stream; false
    // (with *error set) when the stream cannot be encoded so.
    using Configure = std::function<bool(AVCodecContext& context, std::string* error)>;

    EncoderSession() = default;
    ~EncoderSession();
    EncoderSession(const EncoderSession&) = delete;
    EncoderSession& operator=(const EncoderSession&) = delete;

    // Opens encoder `name` and adds its stream to `muxer`. An encoder missing from
    // the library or refusing the stream (size, rate, layout) is VFW_E_TYPE_NOT_ACCEPTED.
    HRESULT Open(const char* name, const Configure& configure, FileMuxer& muxer, std::string* error);
    bool IsOpen() const { return context_ != nullptr; }
    AVCodecContext* Context() const { return context_; }
    // Encodes `frame` (null: drains the encoder) and writes what comes out.
    HRESULT Send(const AVFrame* frame, std::string* error);

private:
    AVCodecContext* context_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVStream* stream_ = nullptr;
    FileMuxer* muxer_ = nullptr;
};

}  // namespace vantaro
