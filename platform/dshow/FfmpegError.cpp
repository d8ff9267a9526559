/*
 * Maps the library's error numbers to result codes in one switch and, independently, fetches their
 * text; no state is kept.
 */
#include "FfmpegError.h"

#include "Errors.h"

extern "C" {
#include <libavutil/error.h>
}

#include <cerrno>

namespace vantaro {

HRESULT FfmpegError::ToHResult(int error) {
    // Zero and positive returns, such as a byte count of 5, are successes.
    if (error >= 0) return S_OK;
    switch (error) {
    // AVERROR negates errno on Linux, so ENOENT (2) arrives as -2.
    case AVERROR(ENOENT): return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    case AVERROR(ENOTDIR): return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    case AVERROR(EACCES):
    case AVERROR(EPERM): return E_ACCESSDENIED;
    case AVERROR(EISDIR): return HRESULT_FROM_WIN32(ERROR_DIRECTORY);
    case AVERROR(ENOMEM): return E_OUTOFMEMORY;
    case AVERROR(EIO): return HRESULT_FROM_WIN32(ERROR_READ_FAULT);
    case AVERROR_EOF: return VFW_E_FILE_TOO_SHORT;
    case AVERROR_INVALIDDATA: return VFW_E_INVALID_FILE_FORMAT;
    case AVERROR_DEMUXER_NOT_FOUND: return VFW_E_UNKNOWN_FILE_TYPE;
    case AVERROR_DECODER_NOT_FOUND: return VFW_E_NO_DECOMPRESSOR;
    case AVERROR_PROTOCOL_NOT_FOUND: return HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
    default: return E_FAIL;
    }
}

std::string FfmpegError::Text(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    // For an unknown number this still fills the buffer with a generic message, so its result is
    // ignored.
    av_strerror(error, text, sizeof(text));
    return text;
}

}  // namespace vantaro
