/*
 * Maps a library error number and the stage it came from to a result code. Read faults and aborts
 * are decided first, whatever the stage; opening then tries the file system errors before sharing
 * the rules for probing.
 */
#include "platform/dshow/ffmpeg/FfmpegError.h"

#include "platform/dshow/interfaces/Errors.h"

extern "C" {
#include <libavutil/error.h>
}

#include <cerrno>

namespace vantaro {

namespace {

// What the file system says, whatever the stage.
HRESULT FileSystemError(int error) {
    switch (error) {
    case AVERROR(ENOENT): return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    case AVERROR(ENOTDIR): return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    case AVERROR(EISDIR): return HRESULT_FROM_WIN32(ERROR_DIRECTORY);
    case AVERROR(ENAMETOOLONG): return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    case AVERROR(ELOOP): return HRESULT_FROM_WIN32(ERROR_CANT_RESOLVE_FILENAME);
    case AVERROR(EACCES): return E_ACCESSDENIED;  // open() itself refused; EPERM (-1) is the library's "failed"
    case AVERROR_PROTOCOL_NOT_FOUND: return HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
    // S_OK here means "not a file system error", not success; ToHResult goes on to its other
    // rules.
    default: return S_OK;
    }
}

}  // namespace

HRESULT FfmpegError::ToHResult(int error, Stage stage) {
    if (error >= 0) return S_OK;
    // Tested before the switch so that a failing disk is not reported as a damaged file at some
    // stage.
    if (error == AVERROR(EIO)) return HRESULT_FROM_WIN32(ERROR_READ_FAULT);
    if (error == AVERROR_EXIT) return E_ABORT;
    switch (stage) {
    case Stage::Open:
        // At Open, AVERROR(ENOENT) returns the file-not-found code here, while AVERROR_EOF gets
        // S_OK from FileSystemError and falls through to VFW_E_FILE_TOO_SHORT.
        if (HRESULT hr = FileSystemError(error); FAILED(hr)) return hr;
        [[fallthrough]];
    case Stage::Probe:
        if (error == AVERROR_EOF) return VFW_E_FILE_TOO_SHORT;
        if (error == AVERROR_DEMUXER_NOT_FOUND) return VFW_E_UNKNOWN_FILE_TYPE;
        if (error == AVERROR_PATCHWELCOME || error == AVERROR(ENOSYS)) return VFW_E_UNSUPPORTED_STREAM;
        return VFW_E_INVALID_FILE_FORMAT;
    case Stage::AudioHeader:
    case Stage::VideoHeader:
        if (error == AVERROR_DECODER_NOT_FOUND) return VFW_E_NO_DECOMPRESSOR;
        if (error == AVERROR_PATCHWELCOME || error == AVERROR(ENOSYS))
            return stage == Stage::AudioHeader ? VFW_E_UNSUPPORTED_AUDIO : VFW_E_UNSUPPORTED_VIDEO;
        return VFW_E_INVALID_MEDIA_TYPE;
    case Stage::Packet:
        if (error == AVERROR_EOF) return VFW_E_FILE_TOO_SHORT;
        return VFW_E_INVALID_FILE_FORMAT;
    case Stage::Seek:
        return E_FAIL;
    }
    // Reached only when `stage` holds none of the enumerators.
    return E_FAIL;
}

std::string FfmpegError::Text(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    // For a number it does not know, av_strerror still writes a generic text, so its return value
    // is not needed.
    av_strerror(error, text, sizeof(text));
    return text;
}

}  // namespace vantaro
