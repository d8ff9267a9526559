/*
 * Turns an AM_MEDIA_TYPE into one line of readable text. DescribeMediaType looks up the major
 * type, subtype and format GUIDs in constant tables through GuidName, then appends what
 * FormatDetails can read from the format block. A video type may come out as "Video/YV12, format
 * VideoInfo, 640x480". An unlisted GUID or an unreadable block only makes the text less
 * informative, so there is no failure result for callers to handle.
 */
#include "platform/dshow/base/MediaType.h"

#include "platform/com/Guid.h"

#include <cstdlib>
#include <cstring>

namespace vantaro {

namespace {

struct KnownGuid {
    const GUID* id;
    const char* name;
};

const KnownGuid kMajorTypes[] = {{&MEDIATYPE_Video, "Video"},
                                 {&MEDIATYPE_Audio, "Audio"},
                                 {&MEDIATYPE_Stream, "Stream"},
                                 {&MEDIATYPE_AUXLine21Data, "Line21"}};
const KnownGuid kSubtypes[] = {{&MEDIASUBTYPE_I420, "I420"},       {&MEDIASUBTYPE_YV12, "YV12"},
                               {&MEDIASUBTYPE_RGB24, "RGB24"},     {&MEDIASUBTYPE_RGB32, "RGB32"},
                               {&MEDIASUBTYPE_ARGB32, "ARGB32"},   {&MEDIASUBTYPE_Line21_BytePair, "byte pairs"},
                               {&MEDIASUBTYPE_PCM, "PCM"},         {&MEDIASUBTYPE_IEEE_FLOAT, "IEEE float"},
                               {&MEDIASUBTYPE_CodecPacket, "compressed"}, {&MEDIASUBTYPE_DecodedPicture, "decoded"},
                               {&MEDIASUBTYPE_None, "none"}};
const KnownGuid kFormats[] = {{&FORMAT_VideoInfo, "VideoInfo"},
                              {&FORMAT_VideoInfo2, "VideoInfo2"},
                              {&FORMAT_WaveFormatEx, "WaveFormatEx"},
                              {&FORMAT_CodecParameters, "CodecParameters"},
                              {&FORMAT_None, "none"}};

// N is deduced from the table passed in, so a table can grow without a count to update. The first
// match wins; a GUID that is not in the table is printed by GuidToString.
template <std::size_t N>
std::string GuidName(const GUID& id, const KnownGuid (&known)[N]) {
    for (const KnownGuid& k : known)
        if (*k.id == id) return k.name;
    return GuidToString(id);
}

// A copy of the format block as T, when the block is large enough.
template <class T>
bool ReadFormat(const AM_MEDIA_TYPE& mt, T* out) {
    // A block shorter than T is refused, since the copy would read past its end. A longer one is
    // accepted and only its first sizeof(T) bytes are taken.
    if (!mt.pbFormat || mt.cbFormat < sizeof(T)) return false;
    std::memcpy(out, mt.pbFormat, sizeof(T));
    return true;
}

// A bitmap height is negative when its rows run top-down, so the sign is dropped: 640 and -480
// give "640x480".
std::string Size(long width, long height) { return std::to_string(width) + "x" + std::to_string(std::labs(height)); }

// The picture size or sound format the type's format block gives, or "".
std::string FormatDetails(const AM_MEDIA_TYPE& mt) {
    // A known format whose block is missing or too short falls through its branch to the empty
    // string at the end.
    if (mt.formattype == FORMAT_VideoInfo) {
        VIDEOINFOHEADER vih;
        if (ReadFormat(mt, &vih)) return Size(vih.bmiHeader.biWidth, vih.bmiHeader.biHeight);
    } else if (mt.formattype == FORMAT_VideoInfo2) {
        VIDEOINFOHEADER2 vih;
        if (ReadFormat(mt, &vih)) return Size(vih.bmiHeader.biWidth, vih.bmiHeader.biHeight);
    } else if (mt.formattype == FORMAT_WaveFormatEx) {
        WAVEFORMATEX wfx;
        if (ReadFormat(mt, &wfx))
            return std::to_string(wfx.nSamplesPerSec) + " Hz, " + std::to_string(wfx.nChannels) + " channels, " +
                   std::to_string(wfx.wBitsPerSample) + " bits";
    } else if (mt.formattype == FORMAT_CodecParameters) {
        CODEC_FORMAT codec;
        if (ReadFormat(mt, &codec)) {
            std::string details = "codec " + std::to_string(codec.codecId);
            // Which fields are printed depends on the major type; a type that is neither video nor
            // audio gets the codec number alone.
            if (mt.majortype == MEDIATYPE_Video) details += ", " + Size(codec.width, codec.height);
            if (mt.majortype == MEDIATYPE_Audio)
                details += ", " + std::to_string(codec.sampleRate) + " Hz, " + std::to_string(codec.channels) + " channels";
            return details;
        }
    }
    return "";
}

}  // namespace

std::string DescribeMediaType(const AM_MEDIA_TYPE& mt) {
    std::string text = GuidName(mt.majortype, kMajorTypes) + "/" + GuidName(mt.subtype, kSubtypes) + ", format " +
                       GuidName(mt.formattype, kFormats);
    std::string details = FormatDetails(mt);
    return details.empty() ? text : text + ", " + details;
}

}  // namespace vantaro
