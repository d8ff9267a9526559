/*
 * Reads a whole subtitle file into memory as timed packets sorted by start, plus the codec id and
 * extradata a decoder needs. ReadSubtitleFile lets the extension choose the demuxer, or has
 * libavformat probe the content when the extension names none. It then takes the first subtitle
 * stream and passes each packet through the size and overlap limits, counting what it drops. Text
 * that fails the UTF-8 test is converted on the way in. The counts become notes at the end, so a
 * caller can tell what was dropped even when the read fails for want of lines.
 */
#include "platform/dshow/filters/subtitles/SubtitleFile.h"

#include "platform/dshow/interfaces/Errors.h"

extern "C" {
#include <libavcodec/codec_desc.h>
#include <libavformat/avformat.h>
}

#include <unicode/ucnv.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <queue>
#include <system_error>

namespace vantaro {

namespace {

// Walks the string one sequence at a time: the lead byte gives the number of continuation bytes,
// and each of those must have 10 as its top bits. Empty input passes, so an empty header is never
// converted.
bool IsUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the continuation count: 0x41 gives 0, 0xC3 gives 1, 0xE2
        // gives 2, 0xF0 gives 3. A stray continuation byte such as 0x80 gives -1.
        int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // 0xC0 and 0xC1 could only begin overlong forms of ASCII. The length test comes before the
        // loop below, so a sequence cut off at the end is refused without reading past the string.
        if (more < 0 || (more == 1 && c < 0xC2) || i + more >= s.size()) return false;
        for (int k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += more + 1;
    }
    return true;
}

std::string FromWindows1252(const std::string& s) {
    UErrorCode error = U_ZERO_ERROR;
    // One Windows-1252 byte becomes at most three in UTF-8 (0x80, the euro sign, becomes E2 82
    // AC); the extra byte leaves room for the terminator ICU writes.
    std::string out(s.size() * 3 + 1, '\0');
    const int32_t n = ucnv_convert("UTF-8", "windows-1252", out.data(), static_cast<int32_t>(out.size()), s.data(),
                                   static_cast<int32_t>(s.size()), &error);
    if (U_FAILURE(error)) return std::string();
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Owns the demuxer and the packet, so each early return below releases both.
struct Input {
    AVFormatContext* format = nullptr;
    AVPacket* packet = av_packet_alloc();
    ~Input() {
        av_packet_free(&packet);
        avformat_close_input(&format);
    }
};

// Rescales to 100 ns units: 1500 in a 1/1000 time base becomes 15000000, which is 1.5 s.
REFERENCE_TIME ToTime(int64_t t, AVRational base) { return av_rescale_q(t, base, AVRational{1, 10000000}); }

}  // namespace

std::string SubtitleFormatOf(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".srt") return "srt";
    if (ext == ".ass" || ext == ".ssa") return "ass";
    if (ext == ".vtt") return "webvtt";
    return "";
}

HRESULT ReadSubtitleFile(const std::string& path, SubtitleFile* file) {
    if (!file) return E_POINTER;
    *file = SubtitleFile{};
    const std::string name = SubtitleFormatOf(path);
    std::error_code error;
    const auto bytes = std::filesystem::file_size(path, error);
    if (error) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    if (bytes > static_cast<std::uintmax_t>(SubtitleFile::kMaxFileBytes)) {
        file->notes.push_back("larger than " + std::to_string(SubtitleFile::kMaxFileBytes >> 20) + " MB");
        return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
    }

    Input in;
    if (!in.packet) return E_OUTOFMEMORY;
    const AVInputFormat* format = name.empty() ? nullptr : av_find_input_format(name.c_str());
    if (!name.empty() && !format) return VFW_E_UNSUPPORTED_STREAM;
    // The "file:" prefix keeps libavformat from taking a colon in the path as the end of a
    // protocol name.
    if (avformat_open_input(&in.format, ("file:" + path).c_str(), format, nullptr) < 0) return VFW_E_INVALID_FILE_FORMAT;
    if (!format && avformat_find_stream_info(in.format, nullptr) < 0) return VFW_E_INVALID_FILE_FORMAT;
    int index = -1;
    for (unsigned i = 0; i < in.format->nb_streams && index < 0; ++i)
        if (in.format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE) index = static_cast<int>(i);
    if (index < 0) {
        file->notes.push_back("no subtitle stream");
        return VFW_E_INVALID_FILE_FORMAT;
    }
    // Discarding the other streams lets the demuxer skip their packets, which matters in a
    // container that also holds video and audio.
    for (unsigned i = 0; i < in.format->nb_streams; ++i)
        if (static_cast<int>(i) != index) in.format->streams[i]->discard = AVDISCARD_ALL;
    const AVStream* stream = in.format->streams[index];
    file->codecId = stream->codecpar->codec_id;
    const AVCodecDescriptor* codec = avcodec_descriptor_get(stream->codecpar->codec_id);
    const bool text = codec && (codec->props & AV_CODEC_PROP_TEXT_SUB);
    const std::size_t maxLine = text ? SubtitleFile::kMaxLineBytes : SubtitleFile::kMaxPictureBytes;
    // A container's times count from its start, as the file source counts them; a
    // subtitle file's from zero.
    const REFERENCE_TIME offset = !format && in.format->start_time != AV_NOPTS_VALUE ? in.format->start_time * 10 : 0;
    if (stream->codecpar->extradata_size > 0)
        file->header.assign(reinterpret_cast<const char*>(stream->codecpar->extradata), stream->codecpar->extradata_size);

    std::size_t tooMany = 0, tooLong = 0, crowded = 0;
    bool converted = false;
    std::priority_queue<REFERENCE_TIME, std::vector<REFERENCE_TIME>, std::greater<>> upUntil;  // stops of lines up
    while (av_read_frame(in.format, in.packet) >= 0) {
        AVPacket* p = in.packet;
        if (p->stream_index == index && p->pts != AV_NOPTS_VALUE && p->size > 0) {
            SubtitleLine line;
            line.start = ToTime(p->pts, stream->time_base) - offset;
            // A packet without a duration gets stop equal to start, the mark for a line that lasts
            // until the next one.
            line.stop = p->duration > 0 ? line.start + ToTime(p->duration, stream->time_base) : line.start;
            line.data.assign(reinterpret_cast<const char*>(p->data), p->size);
            while (!upUntil.empty() && upUntil.top() <= line.start) upUntil.pop();
            if (file->lines.size() >= SubtitleFile::kMaxLines) {
                ++tooMany;
            } else if (line.data.size() > maxLine) {
                ++tooLong;
            } else if (upUntil.size() >= SubtitleFile::kMaxAtOnce) {
                ++crowded;
            } else {
                // Judged line by line, so one badly encoded line does not cause valid UTF-8 lines
                // elsewhere in the file to be converted.
                if (text && !IsUtf8(line.data)) {
                    line.data = FromWindows1252(line.data);
                    converted = true;
                }
                upUntil.push(line.stop > line.start ? line.stop : INT64_MAX);
                file->lines.push_back(std::move(line));
            }
        }
        // av_read_frame hands over a reference each time, so skipped packets need releasing as
        // well as kept ones.
        av_packet_unref(p);
    }
    if (text && !IsUtf8(file->header)) {
        file->header = FromWindows1252(file->header);
        converted = true;
    }
    if (converted) file->notes.push_back("text read as Windows-1252 (not UTF-8)");
    if (tooMany) file->notes.push_back(std::to_string(tooMany) + " lines left out: more than " + std::to_string(SubtitleFile::kMaxLines));
    if (tooLong) file->notes.push_back(std::to_string(tooLong) + " lines left out: longer than " + std::to_string(maxLine) + " bytes");
    if (crowded) file->notes.push_back(std::to_string(crowded) + " lines left out: more than " + std::to_string(SubtitleFile::kMaxAtOnce) + " at one time");
    if (file->lines.empty()) {
        file->notes.push_back("no subtitle line could be read");
        return VFW_E_INVALID_FILE_FORMAT;
    }
    // Seeking and sending rely on this order. The sort is stable so that lines with the same start
    // keep their order in the file.
    std::stable_sort(file->lines.begin(), file->lines.end(),
                     [](const SubtitleLine& a, const SubtitleLine& b) { return a.start < b.start; });
    return S_OK;
}

}  // namespace vantaro
