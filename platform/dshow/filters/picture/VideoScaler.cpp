#include "platform/dshow/filters/picture/VideoScaler.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace vantaro {

namespace {

// Area averaging to make smaller, bilinear to make larger (see the header).
int FlagsFor(int srcW, int srcH, int dstW, int dstH) {
    return dstW < srcW || dstH < srcH ? SWS_AREA : SWS_BILINEAR;
}

// The scaling library's name for a matrix: its table ids are the colour-space ids,
// except that it knows no constant-luminance BT.2020 (the non-constant table is
// the closer one) and nothing past it.
int MatrixTable(int matrix) {
    if (matrix == AVCOL_SPC_BT2020_CL) return SWS_CS_BT2020;
    if (matrix == AVCOL_SPC_BT709 || matrix == AVCOL_SPC_FCC || matrix == AVCOL_SPC_BT470BG ||
        matrix == AVCOL_SPC_SMPTE170M || matrix == AVCOL_SPC_SMPTE240M || matrix == AVCOL_SPC_BT2020_NCL)
        return matrix;
    return SWS_CS_DEFAULT;
}

// An RGB picture's matrix means nothing, but the library scales RGB through YUV
// with the target's table on the way in and the source's on the way out: RGB to RGB
// comes back exact only with one table on both sides.
bool IsRgb(const AVPixFmtDescriptor* desc) { return desc->flags & AV_PIX_FMT_FLAG_RGB; }

// Where the planes of `p` start for a crop at (left, top), which must lie on whole
// chroma samples (and whole bytes for bit-packed layouts).
void Offset(const VideoPicture& p, const AVPixFmtDescriptor* desc, int left, int top, const std::uint8_t* planes[4]) {
    const bool palette = desc->flags & AV_PIX_FMT_FLAG_PAL;
    const bool bits = desc->flags & AV_PIX_FMT_FLAG_BITSTREAM;
    for (int i = 0; i < 4; ++i) {
        planes[i] = p.planes[i];
        if (!p.planes[i] || (palette && i == 1)) continue;
        int step = 0;
        bool chroma = false;
        for (int c = 0; c < desc->nb_components; ++c) {
            if (desc->comp[c].plane != i) continue;
            step = std::max(step, desc->comp[c].step);
            chroma = chroma || ((c == 1 || c == 2) && !(desc->flags & AV_PIX_FMT_FLAG_RGB));
        }
        const int x = chroma ? left >> desc->log2_chroma_w : left;
        const int y = chroma ? top >> desc->log2_chroma_h : top;
        const std::ptrdiff_t bytes = bits ? x * step / 8 : static_cast<std::ptrdiff_t>(x) * step;
        planes[i] = p.planes[i] + static_cast<std::ptrdiff_t>(y) * p.strides[i] + bytes;
    }
}

bool IsBgr32(int pixelFormat) { return pixelFormat == AV_PIX_FMT_BGR0 || pixelFormat == AV_PIX_FMT_BGRA; }

// An RGB32 picture shown at its size needs only its fourth byte made opaque: one
// pass, where the scaling library copies the rows twice and then sets alpha.
void CopyOpaque(const std::uint8_t* from, int fromStride, std::uint8_t* to, int toStride, int width, int height) {
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(from + static_cast<std::ptrdiff_t>(y) * fromStride);
        auto* out = reinterpret_cast<std::uint32_t*>(to + static_cast<std::ptrdiff_t>(y) * toStride);
        for (int x = 0; x < width; ++x) out[x] = in[x] | 0xFF000000u;
    }
}

}  // namespace

VideoScaler::~VideoScaler() { sws_freeContext(context_); }

VideoPicture Rgb32Picture(std::uint32_t* pixels, int width, int height, std::ptrdiff_t strideBytes) {
    VideoPicture p;
    p.layout = VideoLayout::RGB32;
    p.pixelFormat = AV_PIX_FMT_BGRA;  // the library writes the fourth byte opaque
    p.width = width;
    p.height = height;
    p.planes[0] = reinterpret_cast<const BYTE*>(pixels);
    p.strides[0] = static_cast<int>(strideBytes);
    p.colour.range = AVCOL_RANGE_JPEG;
    return p;
}

bool VideoScaler::Scale(const VideoPicture& source, const RECT& crop, const VideoPicture& target, const RECT& into) {
    const auto* srcDesc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(source.pixelFormat));
    const auto* dstDesc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(target.pixelFormat));
    if (!srcDesc || !dstDesc || !target.planes[0]) return false;
    RECT c{std::max(0, crop.left), std::max(0, crop.top), std::min(source.width, crop.right),
           std::min(source.height, crop.bottom)};
    c.left &= ~((1 << srcDesc->log2_chroma_w) - 1);
    c.top &= ~((1 << srcDesc->log2_chroma_h) - 1);
    if (srcDesc->flags & AV_PIX_FMT_FLAG_BITSTREAM) c.left &= ~7;
    RECT d{std::max(0, into.left), std::max(0, into.top), std::min(target.width, into.right),
           std::min(target.height, into.bottom)};
    d.left &= ~((1 << dstDesc->log2_chroma_w) - 1);
    d.top &= ~((1 << dstDesc->log2_chroma_h) - 1);
    const int srcW = c.right - c.left;
    const int srcH = c.bottom - c.top;
    const int dstW = d.right - d.left;
    const int dstH = d.bottom - d.top;
    if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) return false;
    if (srcW == dstW && srcH == dstH && IsBgr32(source.pixelFormat) && target.pixelFormat == AV_PIX_FMT_BGRA) {
        const std::uint8_t* planes[4];
        Offset(source, srcDesc, c.left, c.top, planes);
        const std::uint8_t* outPlanes[4];
        Offset(target, dstDesc, d.left, d.top, outPlanes);
        CopyOpaque(planes[0], source.strides[0], const_cast<std::uint8_t*>(outPlanes[0]), target.strides[0], srcW, srcH);
        return true;
    }

    const Key key{srcW, srcH, source.pixelFormat, dstW, dstH, target.pixelFormat, source.colour, target.colour};
    if (!context_ || !(key == key_)) {
        sws_freeContext(context_);
        context_ = sws_alloc_context();
        if (!context_) return false;
        av_opt_set_int(context_, "srcw", srcW, 0);
        av_opt_set_int(context_, "srch", srcH, 0);
        av_opt_set_int(context_, "src_format", source.pixelFormat, 0);
        av_opt_set_int(context_, "dstw", dstW, 0);
        av_opt_set_int(context_, "dsth", dstH, 0);
        av_opt_set_int(context_, "dst_format", target.pixelFormat, 0);
        av_opt_set_int(context_, "sws_flags", FlagsFor(srcW, srcH, dstW, dstH), 0);
        av_opt_set_int(context_, "src_range", source.colour.FullRange() ? 1 : 0, 0);
        av_opt_set_int(context_, "dst_range", target.colour.FullRange() ? 1 : 0, 0);
        int chromaX = 0;
        int chromaY = 0;
        if (avcodec_enum_to_chroma_pos(&chromaX, &chromaY,
                                           static_cast<AVChromaLocation>(source.colour.chromaLocation)) == 0) {
            av_opt_set_int(context_, "src_h_chr_pos", chromaX, 0);
            av_opt_set_int(context_, "src_v_chr_pos", chromaY, 0);
        }
        if (sws_init_context(context_, nullptr, nullptr) < 0) {
            sws_freeContext(context_);
            context_ = nullptr;
            return false;
        }
        const int srcTable = MatrixTable(IsRgb(srcDesc) ? target.colour.matrix : source.colour.matrix);
        const int dstTable = IsRgb(dstDesc) ? srcTable : MatrixTable(target.colour.matrix);
        sws_setColorspaceDetails(context_, sws_getCoefficients(srcTable), source.colour.FullRange() ? 1 : 0,
                                 sws_getCoefficients(dstTable), target.colour.FullRange() ? 1 : 0, 0, 1 << 16,
                                 1 << 16);
        key_ = key;
    }

    const std::uint8_t* planes[4];
    Offset(source, srcDesc, c.left, c.top, planes);
    const std::uint8_t* outPlanes[4];
    Offset(target, dstDesc, d.left, d.top, outPlanes);
    std::uint8_t* out[4];
    for (int i = 0; i < 4; ++i) out[i] = const_cast<std::uint8_t*>(outPlanes[i]);
    return sws_scale(context_, planes, source.strides, 0, srcH, out, target.strides) > 0;
}

bool VideoScaler::ToRgb32(const VideoPicture& source, const RECT& crop, std::uint32_t* pixels,
                          std::ptrdiff_t strideBytes, const RECT& into) {
    if (!pixels) return false;
    const VideoPicture target = Rgb32Picture(pixels, into.right, into.bottom, strideBytes);
    return Scale(source, crop, target, into);
}

}  // namespace vantaro
