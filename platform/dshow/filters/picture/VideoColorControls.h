// The overlay's colour controls and their look-up tables.
//
// Values are those of DDCOLORCONTROL: brightness 0..10000 (750 neutral, the black
// level of 7.5 IRE, in hundredths of IRE), contrast 0..20000 and saturation 0..20000
// (10000 = ×1), hue −180..180 degrees, gamma 1..500 (1 neutral; g corrects with the
// exponent 1 / (1 + (g − 1) / 100)), sharpness 0..10 (5 neutral), colour enable 0 or 1.
//
// They work on 8-bit I420 pictures: one table for the luma (contrast around black,
// then brightness, then gamma; black and white where the picture's range puts them)
// and one for each chroma pair (saturation, hue, colour off). Sharpness is a filter,
// not a table (VideoSharpener.h); it is held here with the others. At neutral values
// nothing is computed and pictures pass through untouched.
//
// Not thread-safe: the mixer guards one instance with its own lock and hands the
// streaming thread a copy.
#pragma once

#include "platform/dshow/filters/picture/VideoFormat.h"
#include "platform/dshow/interfaces/VideoInterfaces.h"

#include <array>
#include <memory>

namespace vantaro {

class VideoColorControls {
public:
    // What the tables can do; GetOverlaySurfaceColorControls reports it in dwFlags.
    static constexpr DWORD kSupported = DDCOLOR_BRIGHTNESS | DDCOLOR_CONTRAST | DDCOLOR_HUE | DDCOLOR_SATURATION |
                                        DDCOLOR_SHARPNESS | DDCOLOR_GAMMA | DDCOLOR_COLORENABLE;

    VideoColorControls();

    // Takes the members named in dwFlags (all of them are checked first): E_INVALIDARG
    // for a wrong dwSize or a value out of range, and then nothing changes.
    HRESULT Set(const DDCOLORCONTROL& values);
    // The current values, dwFlags = kSupported.
    DDCOLORCONTROL Get() const;
    // Every control neutral, sharpness included: nothing to do.
    bool Neutral() const { return neutral_ && values_.lSharpness == kNeutralSharpness; }
    // The tables change nothing (sharpness aside).
    bool TablesNeutral() const { return neutral_; }
    LONG Sharpness() const { return values_.lSharpness; }

    // Writes `source` (I420; its range decides where black and white lie) with the
    // tables applied into `target` (I420, the same size; may be the same planes).
    void Apply(const VideoPicture& source, const VideoPicture& target) const;

private:
    static constexpr LONG kNeutralSharpness = kSharpnessLimits.neutral;
    void Rebuild();

    DDCOLORCONTROL values_{};
    bool neutral_ = true;
    bool chromaNeutral_ = true;
    std::array<BYTE, 256> luma_{};      // limited range
    std::array<BYTE, 256> lumaFull_{};  // full range
    // (u, v) -> (u', v'), indexed by u << 8 | v; shared so copies stay cheap.
    std::shared_ptr<const std::array<std::uint16_t, 65536>> chroma_;
};

}  // namespace vantaro
