// Turns the decoding library's error numbers into our result codes, so that a
// bad file ends in a code with a readable text (AMGetErrorTextA) rather than a
// bare negative number. The error numbers are passed as plain ints: this header
// is included where the library's own headers are not.
#pragma once

#include "platform/com/HResult.h"

#include <string>

namespace vantaro {

class FfmpegError {
public:
    // The result code for an error number of the library (negative). Missing
    // file, no permission, a directory, unknown format, damaged or short data,
    // no decoder and out of memory each get their own code; others E_FAIL.
    static HRESULT ToHResult(int error);
    // The library's own description of the error, for logs.
    static std::string Text(int error);
};

}  // namespace vantaro
