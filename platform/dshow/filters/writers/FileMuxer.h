// The container a file writer fills: the muxing library's context writing into a
// PartialFile, so that the file appears under its name only once it is complete
// (header, every packet, then index and duration in the trailer).
//
// Order: Open, one AddStream per encoder, Begin, any number of Write, then Finish
// (or nothing: a muxer dropped unfinished removes its temporary file). Not
// thread-safe: the file writer holds its lock around every call.
#pragma once

#include "platform/dshow/filters/writers/PartialFile.h"
#include "platform/dshow/filters/writers/WriterProfile.h"

#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;
struct AVStream;

namespace vantaro {

class FileMuxer {
public:
    FileMuxer() = default;
    ~FileMuxer();
    FileMuxer(const FileMuxer&) = delete;
    FileMuxer& operator=(const FileMuxer&) = delete;

    // Makes the temporary file beside `path` and the container context. On failure
    // every call below answers with that failure; *error says what went wrong.
    HRESULT Open(const std::string& path, const ContainerProfile& profile, std::string* error);
    // Whether encoders must put their codec headers in the container (set before opening them).
    bool WantsGlobalHeader() const;
    // A stream for the opened encoder; nullptr when the library has no room.
    AVStream* AddStream(const AVCodecContext& encoder);
    HRESULT Begin(std::string* error);
    // Writes an encoded packet whose times are in `encoder`'s time base to `stream`.
    HRESULT Write(AVPacket* packet, const AVCodecContext& encoder, AVStream* stream, std::string* error);
    // Writes the trailer, closes the file and puts it in place.
    HRESULT Finish(std::string* error);

private:
    void Close();

    PartialFile file_;
    std::string path_;
    AVFormatContext* context_ = nullptr;
};

// The result code and sentence for an error number of the muxing or encoding
// library met while `doing` something: the write failures by their errno (see
// WriteErrorResult), anything else `otherwise`.
HRESULT LibraryFailure(int error, const std::string& doing, HRESULT otherwise, std::string* text);

}  // namespace vantaro
