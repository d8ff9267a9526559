/*
 * Reads a media type into a VideoFormat and finds the planes of pictures in that format. HeaderOf
 * picks the header, aspect and optional picture description out of the format block;
 * ReadVideoFormat checks them against the three layouts and has ResolveColour fill in what the
 * type leaves open. The format then drives the rest: ImageSize gives the bytes needed,
 * DescribePicture lays planes over a packed buffer, and SamplePicture prefers planes the sample
 * shares if PlanesOf accepts them. The pictures returned only point at memory held elsewhere,
 * which must outlive them.
 */
#include "platform/dshow/filters/picture/VideoFormat.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <numeric>

namespace vantaro {

namespace {

constexpr DWORD kFourccI420 = 0x30323449;

// The picture header, aspect and picture description of either video format block.
const BITMAPINFOHEADER* HeaderOf(const AM_MEDIA_TYPE& mt, DWORD* aspectX, DWORD* aspectY,
                                 const VIDEO_PICTURE_INFO** info) {
    // The pointers handed back lie inside mt's format block, so they are good only as long as that
    // block is. The aspect is written for FORMAT_VideoInfo2 alone; callers set it to 0 beforehand
    // to tell when the type had none.
    if (!mt.pbFormat) return nullptr;
    std::size_t header = 0;
    const BITMAPINFOHEADER* bmi = nullptr;
    if (mt.formattype == FORMAT_VideoInfo && mt.cbFormat >= sizeof(VIDEOINFOHEADER)) {
        header = sizeof(VIDEOINFOHEADER);
        bmi = &reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat)->bmiHeader;
    } else if (mt.formattype == FORMAT_VideoInfo2 && mt.cbFormat >= sizeof(VIDEOINFOHEADER2)) {
        const auto* vih2 = reinterpret_cast<const VIDEOINFOHEADER2*>(mt.pbFormat);
        *aspectX = vih2->dwPictAspectRatioX;
        *aspectY = vih2->dwPictAspectRatioY;
        header = sizeof(VIDEOINFOHEADER2);
        bmi = &vih2->bmiHeader;
    } else {
        return nullptr;
    }
    *info = nullptr;
    // The picture description is optional and follows the header directly. Other trailing bytes
    // are possible, so it counts only when the block is long enough and cbSize matches; otherwise
    // info stays null and the header is still used.
    if (mt.cbFormat >= header + sizeof(VIDEO_PICTURE_INFO)) {
        const auto* candidate = reinterpret_cast<const VIDEO_PICTURE_INFO*>(mt.pbFormat + header);
        if (candidate->cbSize == sizeof(VIDEO_PICTURE_INFO)) *info = candidate;
    }
    return bmi;
}

// These layouts differ from their plain YUV counterparts only in meaning full range, so the layout
// itself settles the range when no tag does.
bool IsJpegLayout(int pixelFormat) {
    switch (pixelFormat) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P:
        return true;
    default:
        return false;
    }
}

}  // namespace

VideoColour ResolveColour(VideoColour c, int width, int height, int pixelFormat, bool jpegFamily) {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(pixelFormat));
    const bool rgb = desc && (desc->flags & AV_PIX_FMT_FLAG_RGB);
    const bool gray = desc && desc->nb_components <= 2 && !rgb;
    // An RGB matrix, or an id the library does not know, is treated like a missing one, so the
    // result always names a YUV matrix.
    if (c.matrix == AVCOL_SPC_UNSPECIFIED || c.matrix == AVCOL_SPC_RESERVED || c.matrix == AVCOL_SPC_RGB ||
        c.matrix < 0 || c.matrix >= AVCOL_SPC_NB) {
        // Either side is enough: 1280 × 720 gets BT.709 by its width and 1024 × 600 by its height,
        // while 720 × 576 stays with BT.601.
        const bool hd = width >= 1280 || height > 576;
        c.matrix = hd ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
    }
    if (c.range != AVCOL_RANGE_MPEG && c.range != AVCOL_RANGE_JPEG)
        c.range = (rgb || IsJpegLayout(pixelFormat) || jpegFamily) ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    // Overrides even an explicit limited tag, unlike the guess above, which fills in only a
    // missing range.
    if (rgb) c.range = AVCOL_RANGE_JPEG;
    if (gray && c.range == AVCOL_RANGE_UNSPECIFIED) c.range = AVCOL_RANGE_MPEG;
    return c;
}

bool IsDisplayableLayout(int pixelFormat) {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(pixelFormat));
    // Hardware layouts hold a handle to a surface instead of pixels in memory, so there is nothing
    // for the scaler to read. An unknown id has no descriptor and is refused here as well.
    if (!desc || (desc->flags & AV_PIX_FMT_FLAG_HWACCEL)) return false;
    return sws_isSupportedInput(static_cast<AVPixelFormat>(pixelFormat)) > 0;
}

std::size_t VideoFormat::ImageSize() const {
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    if (layout == VideoLayout::RGB32) return w * h * 4;
    if (layout == VideoLayout::I420) {
        // Odd sides round up, as in the plane layout: 5 × 3 takes 15 bytes of Y and twice 3 × 2 of
        // chroma, 27 in all.
        const std::size_t cw = (w + 1) / 2;
        const std::size_t ch = (h + 1) / 2;
        return w * h + 2 * cw * ch;
    }
    // Alignment 1 means rows without padding and must match the one DescribePicture uses. The
    // library reports failure as a negative number; it becomes 0, which DescribePicture and
    // HoldsPicture take as no picture.
    const int size = av_image_get_buffer_size(static_cast<AVPixelFormat>(pixelFormat), width, height, 1);
    return size > 0 ? static_cast<std::size_t>(size) : 0;
}

std::optional<VideoFormat> ReadVideoFormat(const AM_MEDIA_TYPE& mt) {
    if (mt.majortype != MEDIATYPE_Video) return std::nullopt;
    DWORD aspectX = 0;
    DWORD aspectY = 0;
    const VIDEO_PICTURE_INFO* info = nullptr;
    const BITMAPINFOHEADER* bmi = HeaderOf(mt, &aspectX, &aspectY, &info);
    if (!bmi) return std::nullopt;

    VideoFormat format;
    // Subtype and header have to agree; a type whose two halves name different layouts is refused
    // rather than guessed at.
    if (mt.subtype == MEDIASUBTYPE_I420 && bmi->biCompression == kFourccI420) {
        format.layout = VideoLayout::I420;
        format.pixelFormat = AV_PIX_FMT_YUV420P;
        if (bmi->biHeight <= 0) return std::nullopt;
    } else if (mt.subtype == MEDIASUBTYPE_RGB32 && bmi->biCompression == BI_RGB && bmi->biBitCount == 32) {
        format.layout = VideoLayout::RGB32;
        format.pixelFormat = AV_PIX_FMT_BGR0;
        format.bottomUp = bmi->biHeight > 0;
    } else if (mt.subtype == MEDIASUBTYPE_DecodedPicture && info && IsDisplayableLayout(info->pixelFormat)) {
        // The pixel layout is named only in the picture description, so a decoded type without one
        // cannot be read.
        format.layout = VideoLayout::Decoded;
        format.pixelFormat = info->pixelFormat;
        if (bmi->biHeight < 0) return std::nullopt;
    } else {
        return std::nullopt;
    }
    format.width = bmi->biWidth;
    format.height = bmi->biHeight < 0 ? -bmi->biHeight : bmi->biHeight;
    // Besides refusing broken types, the cap keeps later sums in range: the widest RGB32 stride is
    // 16384 × 4 = 65536 bytes, and the largest image 1 GB.
    if (format.width <= 0 || format.height <= 0 || format.width > kMaxVideoSide || format.height > kMaxVideoSide)
        return std::nullopt;

    // Spelled out because VideoColour's own defaults already name BT.601 and limited range.
    // Starting from those, ResolveColour would see nothing to fill in, and an untagged 1920 × 1080
    // picture would miss BT.709.
    VideoColour tagged{AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED, AVCOL_PRI_UNSPECIFIED, AVCOL_TRC_UNSPECIFIED,
                       AVCHROMA_LOC_UNSPECIFIED};
    if (info) {
        tagged = VideoColour{info->colorMatrix, info->colorRange, info->colorPrimaries, info->colorTransfer,
                             info->chromaLocation};
    }
    format.colour = ResolveColour(tagged, format.width, format.height, format.pixelFormat, false);

    // Half an aspect is no aspect, so one zero is enough to fall back on the frame size. Both
    // numbers are then above 0, and so is the divisor below: 1920 × 1080 divides by 120 to 16:9.
    if (aspectX == 0 || aspectY == 0) {
        aspectX = static_cast<DWORD>(format.width);
        aspectY = static_cast<DWORD>(format.height);
    }
    const DWORD g = std::gcd(aspectX, aspectY);
    format.aspectX = aspectX / g;
    format.aspectY = aspectY / g;
    return format;
}

namespace {

// A picture of `format` with no planes yet.
VideoPicture PictureOf(const VideoFormat& format) {
    VideoPicture picture;
    picture.layout = format.layout;
    picture.pixelFormat = format.pixelFormat;
    picture.width = format.width;
    picture.height = format.height;
    picture.colour = format.colour;
    return picture;
}

}  // namespace

std::optional<VideoPicture> DescribePicture(const VideoFormat& format, const BYTE* data, std::size_t size) {
    const std::size_t need = format.ImageSize();
    // A larger buffer is fine, a smaller one is not, since the planes computed below would run
    // past its end.
    if (!data || need == 0 || size < need) return std::nullopt;
    VideoPicture picture = PictureOf(format);
    if (format.layout == VideoLayout::RGB32) {
        const int stride = format.width * 4;
        if (format.bottomUp) {
            // Points at the last stored row, which is the top of the picture, and steps backwards.
            // For 640 × 480 that is 479 × 2560 bytes in with a stride of −2560, so readers can go
            // top to bottom without knowing the storage order.
            picture.planes[0] = data + static_cast<std::size_t>(format.height - 1) * static_cast<std::size_t>(stride);
            picture.strides[0] = -stride;
        } else {
            picture.planes[0] = data;
            picture.strides[0] = stride;
        }
        return picture;
    }
    std::uint8_t* planes[4] = {};
    int strides[4] = {};
    // Only works out pointers and strides within data; no pixels are copied.
    if (av_image_fill_arrays(planes, strides, data, static_cast<AVPixelFormat>(format.pixelFormat), format.width,
                             format.height, 1) < 0)
        return std::nullopt;
    for (int i = 0; i < 4; ++i) {
        picture.planes[i] = planes[i];
        picture.strides[i] = strides[i];
    }
    return picture;
}

namespace {

// Shared planes read in place: a decoded picture in the agreed layout, or a top-down
// RGB32 one (a device's; its fourth byte, alpha or padding, is never read).
const SharedPlanes* PlanesOf(const VideoFormat& format, const MediaSample& sample) {
    const SharedPlanes* shared = sample.Planes();
    // The size must match exactly, because the picture is later described with the format's width
    // and height, not the shared ones.
    if (!shared || shared->width != format.width || shared->height != format.height || !shared->data[0])
        return nullptr;
    const bool decoded = format.layout == VideoLayout::Decoded && shared->pixelFormat == format.pixelFormat;
    // Bottom-up formats are left out, and so are planes with a negative stride. I420 matches
    // neither case, so such samples are read through their bytes.
    const bool rgb32 = format.layout == VideoLayout::RGB32 && !format.bottomUp &&
                       (shared->pixelFormat == AV_PIX_FMT_BGR0 || shared->pixelFormat == AV_PIX_FMT_BGRA) &&
                       shared->strides[0] > 0;
    return decoded || rgb32 ? shared : nullptr;
}

}  // namespace

std::optional<VideoPicture> SamplePicture(const VideoFormat& format, const MediaSample& sample) {
    const SharedPlanes* shared = PlanesOf(format, sample);
    if (!shared) return DescribePicture(format, sample.GetPointer(), sample.GetSize());
    // Colour and layout come from the agreed format; the shared planes supply only pointers and
    // strides, which may include row padding.
    VideoPicture picture = PictureOf(format);
    for (int i = 0; i < 4; ++i) {
        picture.planes[i] = shared->data[i];
        picture.strides[i] = shared->strides[i];
    }
    return picture;
}

bool HoldsPicture(const VideoFormat& format, const MediaSample& sample) {
    if (PlanesOf(format, sample)) return true;
    const std::size_t need = format.ImageSize();
    // Asks for the size alone and does not call GetPointer. A need of 0 means the format has no
    // valid size, and without that test any sample would pass.
    return need > 0 && sample.GetSize() >= need;
}

}  // namespace vantaro
