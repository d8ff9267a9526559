// Media type blocks and the format structures our filters put in them.
//
// A media type's format block is task memory (CoTaskMemAlloc) owned by whoever
// holds the AM_MEDIA_TYPE. These helpers are the only way types are created,
// copied, compared, freed and described, so every filter, the graph, its build
// log, the graph inspector and the component library agree on ownership and text.
#pragma once

#include "platform/dshow/interfaces/FilterInterfaces.h"

#include <string>

namespace vantaro {

// ---- subtypes --------------------------------------------------------------

inline constexpr GUID MEDIASUBTYPE_None = MakeGuid("{E436EB8E-524F-11CE-9F53-0020AF0BA770}");
inline constexpr GUID MEDIASUBTYPE_RGB24 = MakeGuid("{E436EB7D-524F-11CE-9F53-0020AF0BA770}");
inline constexpr GUID MEDIASUBTYPE_RGB32 = MakeGuid("{E436EB7E-524F-11CE-9F53-0020AF0BA770}");
inline constexpr GUID MEDIASUBTYPE_YV12 = MakeGuid("{32315659-0000-0010-8000-00AA00389B71}");
inline constexpr GUID MEDIASUBTYPE_I420 = MakeGuid("{30323449-0000-0010-8000-00AA00389B71}");
inline constexpr GUID MEDIASUBTYPE_PCM = MakeGuid("{00000001-0000-0010-8000-00AA00389B71}");
inline constexpr GUID MEDIASUBTYPE_IEEE_FLOAT = MakeGuid("{00000003-0000-0010-8000-00AA00389B71}");
// 32-bit pictures with straight (not premultiplied) alpha, B G R A in memory: what
// sub-picture and caption decoders give a mixer to lay over the main picture.
inline constexpr GUID MEDIASUBTYPE_ARGB32 = MakeGuid("{773C9AC0-3274-11D0-B724-00AA006C1A01}");
// Closed-caption byte pairs (line 21, two bytes per field) under MEDIATYPE_AUXLine21Data.
inline constexpr GUID MEDIASUBTYPE_Line21_BytePair = MakeGuid("{6E8D4A22-310C-11D0-B79A-00AA003767A7}");

// Compressed streams passed from our demultiplexer to our decoders. The format
// block is a CODEC_FORMAT (FORMAT_CodecParameters) followed by its extradata.
inline constexpr GUID MEDIASUBTYPE_CodecPacket = MakeGuid("{6A1E3B52-7C0D-4E8F-9A41-2B5D8C3F7E10}");
inline constexpr GUID FORMAT_CodecParameters = MakeGuid("{6A1E3B53-7C0D-4E8F-9A41-2B5D8C3F7E10}");

// Decoded pictures in whatever pixel layout the decoding library produced (any bit
// depth, any chroma subsampling, RGB too), so that nothing is lost before the one
// conversion to the screen. The format block is FORMAT_VideoInfo2 followed by a
// VIDEO_PICTURE_INFO naming the layout and the colours; the planes follow one
// another in the sample without padding between rows.
inline constexpr GUID MEDIASUBTYPE_DecodedPicture = MakeGuid("{6A1E3B54-7C0D-4E8F-9A41-2B5D8C3F7E10}");

// ---- format blocks ---------------------------------------------------------

inline constexpr DWORD BI_RGB = 0;

struct BITMAPINFOHEADER {
    DWORD biSize = sizeof(BITMAPINFOHEADER);
    LONG biWidth = 0;
    LONG biHeight = 0;  // positive: bottom-up rows; negative: top-down
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = BI_RGB;  // BI_RGB or a four-character code
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};

// FORMAT_VideoInfo.
struct VIDEOINFOHEADER {
    RECT rcSource{};
    RECT rcTarget{};
    DWORD dwBitRate = 0;
    DWORD dwBitErrorRate = 0;
    REFERENCE_TIME AvgTimePerFrame = 0;
    BITMAPINFOHEADER bmiHeader{};
};

// FORMAT_VideoInfo2: adds the picture aspect ratio (the display shape: the stored
// size with the sample aspect ratio applied).
struct VIDEOINFOHEADER2 {
    RECT rcSource{};
    RECT rcTarget{};
    DWORD dwBitRate = 0;
    DWORD dwBitErrorRate = 0;
    REFERENCE_TIME AvgTimePerFrame = 0;
    DWORD dwInterlaceFlags = 0;
    DWORD dwCopyProtectFlags = 0;
    DWORD dwPictAspectRatioX = 0;
    DWORD dwPictAspectRatioY = 0;
    DWORD dwControlFlags = 0;
    DWORD dwReserved2 = 0;
    BITMAPINFOHEADER bmiHeader{};
};

// What the pixels of a raw picture mean. It follows a VIDEOINFOHEADER2 in the format
// block (cbFormat = both sizes) of MEDIASUBTYPE_DecodedPicture and may follow one of
// any other raw subtype. The numeric ids are those of the decoding library
// (pixel format, colour space, range, primaries, transfer, chroma location); a
// decoder fills them in completely, defaults resolved, so consumers need no guess.
struct VIDEO_PICTURE_INFO {
    DWORD cbSize = sizeof(VIDEO_PICTURE_INFO);
    INT pixelFormat = -1;
    INT colorMatrix = 2;     // unspecified
    INT colorRange = 0;      // unspecified
    INT colorPrimaries = 2;  // unspecified
    INT colorTransfer = 2;   // unspecified
    INT chromaLocation = 0;  // unspecified
};

inline constexpr WORD WAVE_FORMAT_PCM = 1;
inline constexpr WORD WAVE_FORMAT_IEEE_FLOAT = 3;

// FORMAT_WaveFormatEx.
struct WAVEFORMATEX {
    WORD wFormatTag = WAVE_FORMAT_PCM;
    WORD nChannels = 0;
    DWORD nSamplesPerSec = 0;
    DWORD nAvgBytesPerSec = 0;
    WORD nBlockAlign = 0;
    WORD wBitsPerSample = 0;
    WORD cbSize = 0;  // bytes of extra format data after the structure
};

// FORMAT_CodecParameters: what a decoder needs to open a compressed stream,
// without any decoding library's types. The numeric ids are those of the
// decoding library the filters use; cbExtradata bytes follow the structure.
struct CODEC_FORMAT {
    INT codecId = 0;
    INT mediaKind = 0;  // 0 video, 1 audio, other values for other streams
    DWORD codecTag = 0;
    INT format = -1;    // pixel or sample format, -1 when unknown
    LONGLONG bitRate = 0;
    INT bitsPerCodedSample = 0;
    INT bitsPerRawSample = 0;
    INT profile = 0;
    INT level = 0;
    LONG width = 0;
    LONG height = 0;
    LONG sampleAspectNum = 0;
    LONG sampleAspectDen = 1;
    LONG frameRateNum = 0;
    LONG frameRateDen = 1;
    LONG sampleRate = 0;
    LONG channels = 0;
    LONG blockAlign = 0;
    LONG frameSize = 0;
    LONG timeBaseNum = 1;
    LONG timeBaseDen = 1;
    // Video: what the container or stream says about the picture's colours and
    // fields (library ids, 0 or 2 when unknown) and how it is to be shown.
    INT colorMatrix = 2;
    INT colorRange = 0;
    INT colorPrimaries = 2;
    INT colorTransfer = 2;
    INT chromaLocation = 0;
    INT fieldOrder = 0;
    INT displayTurns = 0;   // quarter turns clockwise, 0..3
    INT displayMirror = 0;  // 1: mirrored left to right before turning
    DWORD cbExtradata = 0;
};

// The extradata bytes that follow a CODEC_FORMAT inside its format block.
inline const BYTE* CodecExtradata(const CODEC_FORMAT* format) {
    return reinterpret_cast<const BYTE*>(format) + sizeof(CODEC_FORMAT);
}

// ---- copying and freeing ---------------------------------------------------

// Frees the format block and releases pUnk; the structure itself stays and is
// left empty (no format). Safe on an already freed type.
void FreeMediaType(AM_MEDIA_TYPE& mt);

// Deep copy of *src into *dst (dst is overwritten, not freed first).
// E_POINTER for a null argument, E_OUTOFMEMORY when the format cannot be copied
// (dst is then left with no format block).
HRESULT CopyMediaType(AM_MEDIA_TYPE* dst, const AM_MEDIA_TYPE* src);

// A new task-memory AM_MEDIA_TYPE holding a deep copy of *src; nullptr when out
// of memory or src is null. Free with DeleteMediaType.
AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* src);

// Frees the format and the structure from CreateMediaType; nullptr is ignored.
void DeleteMediaType(AM_MEDIA_TYPE* pmt);

// Allocates a zeroed format block of cb bytes in mt (freeing the old one) and
// returns it; nullptr when out of memory.
BYTE* AllocFormatBuffer(AM_MEDIA_TYPE& mt, ULONG cb);

// Whether two types describe the same stream: major type, subtype and format
// type equal, and format blocks of the same bytes. GUID_NULL in a matches any
// value in b (a partial type as a filter's wish).
bool MediaTypeMatches(const AM_MEDIA_TYPE& a, const AM_MEDIA_TYPE& b);

// ---- describing ------------------------------------------------------------

// One media type on one line: major type, subtype, format, and the picture size or
// the sound format, e.g. "Video/I420, format VideoInfo, 640x480". GUIDs without a
// name of ours are written out in full.
std::string DescribeMediaType(const AM_MEDIA_TYPE& mt);

}  // namespace vantaro
