/*
 * Turns the colour controls into look-up tables and runs I420 pictures through them. Set checks
 * and stores the values, then Rebuild works out two luma tables and one chroma table, so the
 * arithmetic is done per change and Apply only looks values up. Apply picks the luma table by the
 * source's range, and an absent chroma table means the chroma stays as it is. The constructor
 * builds the tables too, so an object can be used before the first Set.
 */
#include "platform/dshow/filters/picture/VideoColorControls.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantaro {

namespace {

constexpr LONG kNeutralBrightness = kBrightnessLimits.neutral;
constexpr LONG kNeutralContrast = kContrastLimits.neutral;
constexpr LONG kNeutralSaturation = kSaturationLimits.neutral;
constexpr LONG kNeutralGamma = kGammaLimits.neutral;

// Rounds to the nearest level and limits before the cast: a result of 328 becomes 255, where a
// bare cast to BYTE would wrap it round to 72.
BYTE Clamp(double v) { return static_cast<BYTE>(std::clamp(std::lround(v), 0L, 255L)); }

bool InRange(LONG v, LONG low, LONG high) { return v >= low && v <= high; }

}  // namespace

VideoColorControls::VideoColorControls() {
    values_.dwFlags = kSupported;
    values_.lBrightness = kNeutralBrightness;
    values_.lContrast = kNeutralContrast;
    values_.lHue = 0;
    values_.lSaturation = kNeutralSaturation;
    values_.lSharpness = kNeutralSharpness;
    values_.lGamma = kNeutralGamma;
    values_.lColorEnable = 1;
    // The luma arrays start out as zeros, which would turn every picture's luma to 0; at neutral
    // values this fills them with the identity.
    Rebuild();
}

HRESULT VideoColorControls::Set(const DDCOLORCONTROL& v) {
    if (v.dwSize != sizeof(DDCOLORCONTROL)) return E_INVALIDARG;
    const DWORD f = v.dwFlags;
    if (((f & DDCOLOR_BRIGHTNESS) && !kBrightnessLimits.Contains(v.lBrightness)) ||
        ((f & DDCOLOR_CONTRAST) && !kContrastLimits.Contains(v.lContrast)) ||
        ((f & DDCOLOR_HUE) && !kHueLimits.Contains(v.lHue)) ||
        ((f & DDCOLOR_SATURATION) && !kSaturationLimits.Contains(v.lSaturation)) ||
        ((f & DDCOLOR_SHARPNESS) && !kSharpnessLimits.Contains(v.lSharpness)) ||
        ((f & DDCOLOR_GAMMA) && !kGammaLimits.Contains(v.lGamma)) ||
        ((f & DDCOLOR_COLORENABLE) && !InRange(v.lColorEnable, 0, 1)))
        return E_INVALIDARG;
    // Reached only when every flagged value has passed, so a refused call leaves no half-applied
    // state. Members without a flag keep their earlier values.
    if (f & DDCOLOR_BRIGHTNESS) values_.lBrightness = v.lBrightness;
    if (f & DDCOLOR_CONTRAST) values_.lContrast = v.lContrast;
    if (f & DDCOLOR_HUE) values_.lHue = v.lHue;
    if (f & DDCOLOR_SATURATION) values_.lSaturation = v.lSaturation;
    if (f & DDCOLOR_SHARPNESS) values_.lSharpness = v.lSharpness;
    if (f & DDCOLOR_GAMMA) values_.lGamma = v.lGamma;
    if (f & DDCOLOR_COLORENABLE) values_.lColorEnable = v.lColorEnable;
    Rebuild();
    return S_OK;
}

DDCOLORCONTROL VideoColorControls::Get() const {
    DDCOLORCONTROL out = values_;
    out.dwSize = sizeof(DDCOLORCONTROL);
    out.dwFlags = kSupported;
    out.dwReserved1 = 0;
    return out;
}

void VideoColorControls::Rebuild() {
    const bool lumaNeutral = values_.lBrightness == kNeutralBrightness && values_.lContrast == kNeutralContrast &&
                             values_.lGamma == kNeutralGamma;
    chromaNeutral_ = values_.lHue == 0 && values_.lSaturation == kNeutralSaturation && values_.lColorEnable == 1;
    neutral_ = lumaNeutral && chromaNeutral_;

    // Luma: black at `black`, `steps` steps to white (100 IRE).
    const double gain = values_.lContrast / 10000.0;
    // Gamma 1 gives exponent 1. Gamma 101 gives 1 / 2, which lifts a quarter-bright level of 0.25
    // to 0.5.
    const double exponent = 1.0 / (1.0 + (values_.lGamma - 1) / 100.0);
    auto fill = [&](std::array<BYTE, 256>& table, double black, double steps) {
        // Brightness shifts by a share of the black-to-white span, so it looks alike in both
        // ranges: 1750 is 1000 above neutral, a tenth of the span, or 21.9 levels limited and 25.5
        // full.
        const double offset = (values_.lBrightness - kNeutralBrightness) * steps / 10000.0;
        for (int y = 0; y < 256; ++y) {
            // Scaling the distance from black keeps black in place: with contrast 15000 in limited
            // range, 116 becomes 16 + 100 × 1.5 = 166, while 16 stays 16.
            double v = black + (y - black) * gain + offset;
            const double level = std::clamp((v - black) / steps, 0.0, 1.0);
            // The clamped level keeps pow from a negative base, which has no real result for a
            // fractional exponent. It also cuts values below black or above white; at neutral
            // gamma this step is skipped, so a limited-range 250 stays 250.
            if (values_.lGamma != kNeutralGamma) v = black + steps * std::pow(level, exponent);
            table[static_cast<std::size_t>(y)] = Clamp(v);
        }
    };
    fill(luma_, 16.0, 219.0);
    fill(lumaFull_, 0.0, 255.0);

    // Copies of this object may share the old table, so it is dropped and a new one built, not
    // edited in place.
    chroma_.reset();
    if (chromaNeutral_) return;
    auto table = std::make_shared<std::array<std::uint16_t, 65536>>();
    const double saturation = values_.lColorEnable ? values_.lSaturation / 10000.0 : 0.0;
    const double angle = values_.lHue * std::numbers::pi / 180.0;
    const double c = std::cos(angle) * saturation;
    const double s = std::sin(angle) * saturation;
    // Each pair is a point around the grey centre (128, 128), turned by the hue and stretched by
    // the saturation. At 90 degrees and ×1, (228, 128) becomes (128, 228). With colour off the
    // saturation is 0 and every pair lands on the centre, which is grey.
    for (int u = 0; u < 256; ++u) {
        for (int v = 0; v < 256; ++v) {
            const double du = u - 128.0;
            const double dv = v - 128.0;
            const BYTE u2 = Clamp(128.0 + du * c - dv * s);
            const BYTE v2 = Clamp(128.0 + du * s + dv * c);
            (*table)[static_cast<std::size_t>(u << 8 | v)] = static_cast<std::uint16_t>(u2 << 8 | v2);
        }
    }
    chroma_ = std::move(table);
}

void VideoColorControls::Apply(const VideoPicture& source, const VideoPicture& target) const {
    if (source.layout != VideoLayout::I420 || target.layout != VideoLayout::I420) return;
    const std::array<BYTE, 256>& luma = source.colour.FullRange() ? lumaFull_ : luma_;
    for (int row = 0; row < source.height; ++row) {
        const BYTE* in = source.planes[0] + static_cast<std::ptrdiff_t>(row) * source.strides[0];
        // The planes are declared const for readers, so the caller must see that the target's
        // memory is writable and holds at least the source's size.
        BYTE* out = const_cast<BYTE*>(target.planes[0]) + static_cast<std::ptrdiff_t>(row) * target.strides[0];
        for (int x = 0; x < source.width; ++x) out[x] = luma[in[x]];
    }
    // Rounded up so an odd last column or row keeps its chroma: a width of 5 has 3 chroma samples.
    const int cw = (source.width + 1) / 2;
    const int ch = (source.height + 1) / 2;
    for (int row = 0; row < ch; ++row) {
        const BYTE* u = source.planes[1] + static_cast<std::ptrdiff_t>(row) * source.strides[1];
        const BYTE* v = source.planes[2] + static_cast<std::ptrdiff_t>(row) * source.strides[2];
        BYTE* uo = const_cast<BYTE*>(target.planes[1]) + static_cast<std::ptrdiff_t>(row) * target.strides[1];
        BYTE* vo = const_cast<BYTE*>(target.planes[2]) + static_cast<std::ptrdiff_t>(row) * target.strides[2];
        if (!chroma_) {
            // When working in place the samples are already there, and std::copy does not allow a
            // destination that starts inside its source range.
            if (uo != u) std::copy(u, u + cw, uo);
            if (vo != v) std::copy(v, v + cw, vo);
            continue;
        }
        for (int x = 0; x < cw; ++x) {
            // Both inputs are read before either output is written, as u' and v' depend on both;
            // this keeps work in place correct.
            const std::uint16_t uv = (*chroma_)[static_cast<std::size_t>(u[x] << 8 | v[x])];
            uo[x] = static_cast<BYTE>(uv >> 8);
            vo[x] = static_cast<BYTE>(uv & 0xFF);
        }
    }
}

}  // namespace vantaro
