/*
 * Translates between a device picture format and the media type that pins exchange.
 * MakeVideoCaptureType writes one format block, a video header directly followed by a
 * VIDEO_PICTURE_INFO, and ReadVideoCaptureType takes such a block apart, checking its size before
 * reading. Both must agree on that layout and on what each subtype means, or a source would refuse
 * types it offered itself.
 */
#include "platform/dshow/filters/devices/VideoCaptureFormat.h"

#include "platform/dshow/filters/picture/VideoFormat.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <cstring>

namespace vantaro {

namespace {

bool IsRgb32(int pixelFormat) { return pixelFormat == AV_PIX_FMT_BGR0 || pixelFormat == AV_PIX_FMT_BGRA; }

}  // namespace

std::size_t VideoCaptureImageSize(const VideoCaptureFormat& format) {
    // The library answers a negative code for a layout or size it cannot handle, which becomes 0
    // here. Alignment 1 means packed rows: NV12 at 640x480 takes 640 * 480 * 3 / 2 = 460,800
    // bytes.
    const int size =
        av_image_get_buffer_size(static_cast<AVPixelFormat>(format.pixelFormat), format.width, format.height, 1);
    return size > 0 ? static_cast<std::size_t>(size) : 0;
}

HRESULT MakeVideoCaptureType(const VideoCaptureFormat& format, REFERENCE_TIME interval, AM_MEDIA_TYPE* mt) {
    *mt = AM_MEDIA_TYPE{};
    const bool rgb = IsRgb32(format.pixelFormat);
    const std::size_t header = rgb ? sizeof(VIDEOINFOHEADER) : sizeof(VIDEOINFOHEADER2);
    // The block belongs to *mt from here on, so whoever receives the type must free it.
    BYTE* block = AllocFormatBuffer(*mt, static_cast<ULONG>(header + sizeof(VIDEO_PICTURE_INFO)));
    if (!block) return E_OUTOFMEMORY;
    mt->majortype = MEDIATYPE_Video;
    mt->subtype = rgb ? MEDIASUBTYPE_RGB32 : MEDIASUBTYPE_DecodedPicture;
    mt->formattype = rgb ? FORMAT_VideoInfo : FORMAT_VideoInfo2;
    // Holds because raw pictures of one layout and size take the same number of bytes;
    // VideoCaptureSource::Fill drops a packet of any other size.
    mt->bFixedSizeSamples = TRUE;
    mt->bTemporalCompression = FALSE;
    const auto* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format.pixelFormat));
    BITMAPINFOHEADER bmi;
    bmi.biWidth = format.width;
    // In this header a negative height marks top row first for RGB, so a 1920x1080 screen is
    // written as 1920 and -1080.
    bmi.biHeight = rgb ? -format.height : format.height;
    bmi.biBitCount = static_cast<WORD>(rgb ? 32 : (desc ? av_get_bits_per_pixel(desc) : 0));
    bmi.biSizeImage = static_cast<DWORD>(VideoCaptureImageSize(format));
    const RECT whole{0, 0, format.width, format.height};
    if (rgb) {
        VIDEOINFOHEADER vih;
        vih.rcSource = vih.rcTarget = whole;
        vih.AvgTimePerFrame = interval;
        vih.bmiHeader = bmi;
        std::memcpy(block, &vih, sizeof(vih));
    } else {
        VIDEOINFOHEADER2 vih;
        vih.rcSource = vih.rcTarget = whole;
        vih.AvgTimePerFrame = interval;
        vih.bmiHeader = bmi;
        std::memcpy(block, &vih, sizeof(vih));
    }
    const VideoColour colour = ResolveColour(VideoColour{2, 0, 2, 2, 0}, format.width, format.height,
                                             format.pixelFormat, false);
    VIDEO_PICTURE_INFO info;
    info.pixelFormat = format.pixelFormat;
    info.colorMatrix = colour.matrix;
    info.colorRange = colour.range;
    info.colorPrimaries = colour.primaries;
    info.colorTransfer = colour.transfer;
    info.chromaLocation = colour.chromaLocation;
    std::memcpy(block + header, &info, sizeof(info));
    mt->lSampleSize = bmi.biSizeImage;
    return S_OK;
}

std::optional<VideoCaptureChoice> ReadVideoCaptureType(const AM_MEDIA_TYPE& mt) {
    if (mt.majortype != MEDIATYPE_Video || !mt.pbFormat) return std::nullopt;
    VideoCaptureChoice choice;
    const BITMAPINFOHEADER* bmi = nullptr;
    std::size_t header = 0;
    // The length is tested before the cast, so a block shorter than its header is never read; it
    // ends in nullopt, as an unknown format type does.
    if (mt.formattype == FORMAT_VideoInfo && mt.cbFormat >= sizeof(VIDEOINFOHEADER)) {
        const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
        choice.interval = vih->AvgTimePerFrame;
        bmi = &vih->bmiHeader;
        header = sizeof(VIDEOINFOHEADER);
    } else if (mt.formattype == FORMAT_VideoInfo2 && mt.cbFormat >= sizeof(VIDEOINFOHEADER2)) {
        const auto* vih = reinterpret_cast<const VIDEOINFOHEADER2*>(mt.pbFormat);
        choice.interval = vih->AvgTimePerFrame;
        bmi = &vih->bmiHeader;
        header = sizeof(VIDEOINFOHEADER2);
    } else {
        return std::nullopt;
    }
    choice.width = bmi->biWidth;
    // The sign only tells the row order, so -1080 and 1080 both read as 1080.
    choice.height = bmi->biHeight < 0 ? -bmi->biHeight : bmi->biHeight;
    if (mt.subtype == MEDIASUBTYPE_RGB32) {
        // Here the subtype alone settles the layout, so a block without a VIDEO_PICTURE_INFO is
        // accepted. DecodedPicture covers many layouts and is refused without one.
        choice.pixelFormat = AV_PIX_FMT_BGR0;
    } else if (mt.subtype == MEDIASUBTYPE_DecodedPicture && mt.cbFormat >= header + sizeof(VIDEO_PICTURE_INFO)) {
        VIDEO_PICTURE_INFO info;
        // Copied out rather than cast, so nothing depends on how the bytes after the header are
        // aligned.
        std::memcpy(&info, mt.pbFormat + header, sizeof(info));
        choice.pixelFormat = info.pixelFormat;
    } else {
        return std::nullopt;
    }
    return choice;
}

}  // namespace vantaro
