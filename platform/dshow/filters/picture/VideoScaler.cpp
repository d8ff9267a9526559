#include "platform/dshow/filters/picture/VideoScaler.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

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

// The library's fast converter writes whole blocks of pixels (8 here) wherever the
// target's stride has room for them, which past the end of a picture inside a wider
// one is someone else's pixels (the bars, the next row, or past the last one): rows
// are converted a whole number of kBlock pixels at a time, and the rest of each row
// into a buffer one block wide, from which it is copied.
constexpr int kBlock = 32;

// Conversions at the size that the fast converter does: 8-bit 4:2:0 and 4:2:2 to RGB32.
bool InBlocks(int srcFormat, int dstFormat) {
    return (srcFormat == AV_PIX_FMT_YUV420P || srcFormat == AV_PIX_FMT_YUVJ420P || srcFormat == AV_PIX_FMT_YUV422P ||
            srcFormat == AV_PIX_FMT_YUVJ422P) &&
           dstFormat == AV_PIX_FMT_BGRA;
}

// Scaled 8-bit 4:2:0 into RGB32 goes in two steps: the scaling into 4:2:2 of the
// target's size, which is the chroma the one step works out too (for every row, for
// every second column), then the conversion at that size with the fast converter.
// The picture is the one step's but for rounding, and cheaper where there are many
// pixels to write (bench/README.md has the figures). An odd width is the exception:
// there the one step works out chroma for every column. So are small targets, where
// the second step costs more than it saves.
constexpr int kTwoStepsFrom = 256 * 256;  // target pixels
bool InTwoSteps(int srcFormat, int dstFormat, int dstW, int dstH) {
    return (srcFormat == AV_PIX_FMT_YUV420P || srcFormat == AV_PIX_FMT_YUVJ420P) && dstFormat == AV_PIX_FMT_BGRA &&
           dstW % 2 == 0 && dstW * dstH >= kTwoStepsFrom;
}

int AlignedRow(int bytes) { return (bytes + 63) & ~63; }

void CopyRows(const std::uint8_t* from, int fromStride, std::uint8_t* to, int toStride, int bytes, int rows) {
    for (int y = 0; y < rows; ++y)
        std::memcpy(to + static_cast<std::ptrdiff_t>(y) * toStride, from + static_cast<std::ptrdiff_t>(y) * fromStride,
                    static_cast<std::size_t>(bytes));
}

// The 4:2:2 picture between the steps, with a spare row for the converters' reads.
std::size_t BetweenBytes(int width, int height) {
    return (static_cast<std::size_t>(AlignedRow(width)) + 2 * static_cast<std::size_t>(AlignedRow(width / 2 + width % 2))) *
           static_cast<std::size_t>(height + 1);
}

// A context from `from` (srcW × srcH) to `to` (dstW × dstH) with the scaling filter
// `flags`, reading each side by its colour description; `siting` passes the source's
// chroma siting on. Null when the library refuses.
SwsContext* MakeContext(const VideoPicture& from, int srcW, int srcH, const VideoPicture& to, int dstW, int dstH,
                        int flags, bool siting) {
    SwsContext* context = sws_alloc_context();
    if (!context) return nullptr;
    av_opt_set_int(context, "srcw", srcW, 0);
    av_opt_set_int(context, "srch", srcH, 0);
    av_opt_set_int(context, "src_format", from.pixelFormat, 0);
    av_opt_set_int(context, "dstw", dstW, 0);
    av_opt_set_int(context, "dsth", dstH, 0);
    av_opt_set_int(context, "dst_format", to.pixelFormat, 0);
    av_opt_set_int(context, "sws_flags", flags, 0);
    av_opt_set_int(context, "src_range", from.colour.FullRange() ? 1 : 0, 0);
    av_opt_set_int(context, "dst_range", to.colour.FullRange() ? 1 : 0, 0);
    int chromaX = 0;
    int chromaY = 0;
    if (siting &&
        avcodec_enum_to_chroma_pos(&chromaX, &chromaY, static_cast<AVChromaLocation>(from.colour.chromaLocation)) == 0) {
        av_opt_set_int(context, "src_h_chr_pos", chromaX, 0);
        av_opt_set_int(context, "src_v_chr_pos", chromaY, 0);
    }
    if (sws_init_context(context, nullptr, nullptr) < 0) {
        sws_freeContext(context);
        return nullptr;
    }
    const auto* srcDesc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(from.pixelFormat));
    const auto* dstDesc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(to.pixelFormat));
    const int srcTable = MatrixTable(IsRgb(srcDesc) ? to.colour.matrix : from.colour.matrix);
    const int dstTable = IsRgb(dstDesc) ? srcTable : MatrixTable(to.colour.matrix);
    sws_setColorspaceDetails(context, sws_getCoefficients(srcTable), from.colour.FullRange() ? 1 : 0,
                             sws_getCoefficients(dstTable), to.colour.FullRange() ? 1 : 0, 0, 1 << 16, 1 << 16);
    return context;
}

}  // namespace

VideoScaler::~VideoScaler() {
    sws_freeContext(context_);
    sws_freeContext(convert_);
    sws_freeContext(tail_);
}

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

    const std::uint8_t* planes[4];
    Offset(source, srcDesc, c.left, c.top, planes);
    const std::uint8_t* outPlanes[4];
    Offset(target, dstDesc, d.left, d.top, outPlanes);
    std::uint8_t* outs[4];
    for (int i = 0; i < 4; ++i) outs[i] = const_cast<std::uint8_t*>(outPlanes[i]);
    std::uint8_t* out = outs[0];
    const bool scaled = srcW != dstW || srcH != dstH;
    if (!scaled && InBlocks(source.pixelFormat, target.pixelFormat))
        return ConvertAtSize(planes, source.strides, source.pixelFormat, source.colour, dstW, dstH, target, out);

    const bool twoSteps = scaled && InTwoSteps(source.pixelFormat, target.pixelFormat, dstW, dstH);
    const Key key{srcW, srcH, source.pixelFormat, dstW, dstH, target.pixelFormat, source.colour, target.colour};
    if (!context_ || !(key == key_)) {
        sws_freeContext(context_);
        const int flags = FlagsFor(srcW, srcH, dstW, dstH);
        VideoPicture between;  // scaled in the source's own colours to 4:2:2
        between.pixelFormat = AV_PIX_FMT_YUV422P;
        between.colour = source.colour;
        context_ = MakeContext(source, srcW, srcH, twoSteps ? between : target, dstW, dstH, flags, true);
        if (!context_) return false;
        if (twoSteps) between_.assign(BetweenBytes(dstW, dstH), 0);
        key_ = key;
    }
    if (!twoSteps && (target.pixelFormat != AV_PIX_FMT_BGRA || dstW % kBlock == 0))
        return sws_scale(context_, planes, source.strides, 0, srcH, outs, target.strides) > 0;
    if (!twoSteps) {
        // Scaled RGB32 rows are written in blocks too: into rows with room, then copied.
        const int stride = AlignedRow(dstW * 4);
        padded_.resize(static_cast<std::size_t>(stride) * static_cast<std::size_t>(dstH + 1));
        std::uint8_t* roomy[4] = {padded_.data(), nullptr, nullptr, nullptr};
        const int roomyStride[4] = {stride, 0, 0, 0};
        if (sws_scale(context_, planes, source.strides, 0, srcH, roomy, roomyStride) <= 0) return false;
        CopyRows(padded_.data(), stride, out, target.strides[0], dstW * 4, dstH);
        return true;
    }
    // Rows as the library's fast converters want them: whole blocks of 64 bytes, read
    // past the width.
    const int lumaStride = AlignedRow(dstW), chromaStride = AlignedRow(dstW / 2 + dstW % 2);
    std::uint8_t* u = between_.data() + static_cast<std::size_t>(lumaStride) * static_cast<std::size_t>(dstH);
    std::uint8_t* betweenPlanes[4] = {between_.data(), u, u + static_cast<std::size_t>(chromaStride) * dstH, nullptr};
    const int betweenStrides[4] = {lumaStride, chromaStride, chromaStride, 0};
    if (sws_scale(context_, planes, source.strides, 0, srcH, betweenPlanes, betweenStrides) <= 0) return false;
    const std::uint8_t* const betweenRead[4] = {betweenPlanes[0], betweenPlanes[1], betweenPlanes[2], nullptr};
    return ConvertAtSize(betweenRead, betweenStrides, AV_PIX_FMT_YUV422P, source.colour, dstW, dstH, target, out);
}

bool VideoScaler::ConvertAtSize(const std::uint8_t* const planes[4], const int strides[4], int format,
                                const VideoColour& colour, int width, int height, const VideoPicture& target,
                                std::uint8_t* out) {
    const Key key{width, height, format, width, height, target.pixelFormat, colour, target.colour};
    if (!convert_ || !(key == convertKey_)) {
        sws_freeContext(convert_);
        sws_freeContext(tail_);
        convert_ = tail_ = nullptr;
        VideoPicture from;
        from.pixelFormat = format;
        from.colour = colour;
        const int whole = width - width % kBlock;
        if (whole > 0 && !(convert_ = MakeContext(from, whole, height, target, whole, height, SWS_POINT, false)))
            return false;
        const int rest = width - whole;
        if (rest > 0 && !(tail_ = MakeContext(from, rest, height, target, rest, height, SWS_POINT, false))) return false;
        convertKey_ = key;
    }
    std::uint8_t* outs[4] = {out, nullptr, nullptr, nullptr};
    if (convert_ && sws_scale(convert_, planes, strides, 0, height, outs, target.strides) <= 0) return false;
    const int whole = width - width % kBlock;
    if (whole == width) return true;
    // The rest of each row through a buffer one block wide, then copied.
    const auto* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
    const std::uint8_t* rest[4] = {planes[0] + whole, planes[1] + (whole >> desc->log2_chroma_w),
                                   planes[2] + (whole >> desc->log2_chroma_w), nullptr};
    block_.resize(static_cast<std::size_t>(kBlock) * static_cast<std::size_t>(height));
    std::uint8_t* blockOut[4] = {reinterpret_cast<std::uint8_t*>(block_.data()), nullptr, nullptr, nullptr};
    const int blockStride[4] = {kBlock * 4, 0, 0, 0};
    if (sws_scale(tail_, rest, strides, 0, height, blockOut, blockStride) <= 0) return false;
    CopyRows(reinterpret_cast<const std::uint8_t*>(block_.data()), kBlock * 4, out + static_cast<std::ptrdiff_t>(whole) * 4,
             target.strides[0], (width - whole) * 4, height);
    return true;
}

bool VideoScaler::ToRgb32(const VideoPicture& source, const RECT& crop, std::uint32_t* pixels,
                          std::ptrdiff_t strideBytes, const RECT& into) {
    if (!pixels) return false;
    const VideoPicture target = Rgb32Picture(pixels, into.right, into.bottom, strideBytes);
    return Scale(source, crop, target, into);
}

}  // namespace vantaro
