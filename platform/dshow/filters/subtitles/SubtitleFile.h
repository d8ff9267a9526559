// Reading a subtitle file (SubRip, ASS/SSA, WebVTT by their extensions; any other
// file the decoding library recognises, for its first subtitle stream: a bitmap track
// kept in a Matroska file, a PGS .sup) whole, with the decoding library's demuxers,
// into the packets a subtitle decoder takes.
//
// A subtitle file is small, so it is read at once and kept; what would make it cost
// without bound is refused or left out, and said in `notes`:
//  - a file over kMaxFileBytes is refused (ERROR_FILE_TOO_LARGE);
//  - a file with no line the demuxer can read (binary junk) is refused
//    (VFW_E_INVALID_FILE_FORMAT);
//  - lines beyond kMaxLines, lines of more than kMaxLineBytes of text (kMaxPictureBytes
//    for a bitmap codec) and lines that would make more than kMaxAtOnce up at one time
//    are left out;
//  - text that is not UTF-8 is read as Windows-1252 (what such files mostly are).
// A line lasting hours is kept as it is: it costs one picture like any other.
#pragma once

#include "platform/com/HResult.h"
#include "platform/com/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vantaro {

struct SubtitleLine {
    REFERENCE_TIME start = 0;  // media time (in a container, from the container's start)
    REFERENCE_TIME stop = 0;   // at or before start: until the next line
    std::string data;          // the packet as the demuxer gave it
};

struct SubtitleFile {
    static constexpr std::int64_t kMaxFileBytes = 16LL << 20;
    static constexpr std::size_t kMaxLines = 100000;
    static constexpr std::size_t kMaxLineBytes = 8 * 1024;
    static constexpr std::size_t kMaxPictureBytes = 1u << 20;
    static constexpr std::size_t kMaxAtOnce = 16;

    int codecId = 0;           // the decoding library's id
    std::string header;        // the codec's extradata (an ASS file's styles)
    std::vector<SubtitleLine> lines;  // by start time
    std::vector<std::string> notes;   // what was left out and why
};

// The text format the file's extension names ("srt", "ass", "webvtt"); empty when none.
std::string SubtitleFormatOf(const std::string& path);

HRESULT ReadSubtitleFile(const std::string& path, SubtitleFile* file);

}  // namespace vantaro
