// Turns the decoding library's error numbers into our result codes, so that a
// bad file ends in a code with a readable text (AMGetErrorTextA) rather than a
// bare negative number. The error numbers are passed as plain ints: this header
// is included where the library's own headers are not.
//
// The same number means different things depending on what failed: the library
// answers -1 (EPERM) or ENOMEM for a damaged header just as for a real lack of
// permission or memory. The files are checked for existence and permission
// before the library sees them, so once it reads a file its errors speak of the
// file's contents: each stage maps them to the sentence that fits it, and a
// readable file is never reported as a permission or memory problem.
#pragma once

#include "platform/com/HResult.h"

#include <string>

namespace vantaro {

class FfmpegError {
public:
    enum class Stage {
        Open,         // opening the file and reading the container header
        Probe,        // reading ahead to learn the streams
        AudioHeader,  // opening an audio decoder with the stream's codec header
        VideoHeader,  // opening a video decoder with the stream's codec header
        Packet,       // reading or decoding a packet while playing
        Seek,         // repositioning the file
    };

    // The result code for an error number of the library (negative) at `stage`.
    static HRESULT ToHResult(int error, Stage stage);
    // The library's own description of the error, for logs.
    static std::string Text(int error);
};

}  // namespace vantaro
