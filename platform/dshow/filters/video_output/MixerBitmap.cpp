#include "platform/dshow/filters/video_output/MixerBitmap.h"

#include "platform/win/painting/AlphaBitmaps.h"

#include <algorithm>
#include <cmath>

namespace vantaro {

HRESULT MixerBitmap::CheckCommon(const VMRALPHABITMAP& p) {
    if (!(p.fAlpha >= 0.0f && p.fAlpha <= 1.0f)) return E_INVALIDARG;
    const NORMALIZEDRECT& d = p.rDest;
    if (!(d.right > d.left && d.bottom > d.top) || !std::isfinite(d.left) || !std::isfinite(d.right) ||
        !std::isfinite(d.top) || !std::isfinite(d.bottom))
        return E_INVALIDARG;
    return S_OK;
}

HRESULT MixerBitmap::Set(const VMRALPHABITMAP* params) {
    if (!params) return E_POINTER;
    const VMRALPHABITMAP& p = *params;
    if (p.dwFlags & VMRBITMAP_DISABLE) {
        if (p.dwFlags != VMRBITMAP_DISABLE) return E_INVALIDARG;
        pixels_.clear();
        width_ = height_ = 0;
        params_ = VMRALPHABITMAP{};
        params_.dwFlags = VMRBITMAP_DISABLE;
        picture_ = nullptr;
        return S_OK;
    }
    // Only device contexts: there are no DirectDraw surfaces to take a bitmap from.
    if (!(p.dwFlags & VMRBITMAP_HDC) || !p.hdc || p.pDDS || (p.dwFlags & (VMRBITMAP_ENTIREDDS | VMRBITMAP_SRCRECT)) ||
        (p.dwFlags & ~(VMRBITMAP_HDC | VMRBITMAP_SRCCOLORKEY)))
        return E_INVALIDARG;
    if (HRESULT hr = CheckCommon(p); FAILED(hr)) return hr;
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    if (!ReadBitmapPixels(p.hdc, pixels, width, height) || width <= 0 || height <= 0) return E_INVALIDARG;
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
    params_ = p;
    params_.hdc = nullptr;
    params_.rSrc = RECT{0, 0, width, height};
    Make();
    return S_OK;
}

HRESULT MixerBitmap::Update(const VMRALPHABITMAP* params) {
    if (!params) return E_POINTER;
    if (pixels_.empty()) return E_FAIL;
    const VMRALPHABITMAP& p = *params;
    if (p.dwFlags & VMRBITMAP_DISABLE) {
        if (p.dwFlags != VMRBITMAP_DISABLE) return E_INVALIDARG;
        params_.dwFlags |= VMRBITMAP_DISABLE;
        picture_ = nullptr;
        return S_OK;
    }
    if (p.pDDS || (p.dwFlags & VMRBITMAP_ENTIREDDS) ||
        (p.dwFlags & ~(VMRBITMAP_HDC | VMRBITMAP_SRCCOLORKEY | VMRBITMAP_SRCRECT)))
        return E_INVALIDARG;
    if (HRESULT hr = CheckCommon(p); FAILED(hr)) return hr;
    RECT cut = params_.rSrc;
    if (p.dwFlags & VMRBITMAP_SRCRECT) {
        const RECT& r = p.rSrc;
        if (r.left < 0 || r.top < 0 || r.right > width_ || r.bottom > height_ || r.right <= r.left ||
            r.bottom <= r.top)
            return E_INVALIDARG;
        cut = r;
    }
    params_.dwFlags = VMRBITMAP_HDC | (p.dwFlags & (VMRBITMAP_SRCCOLORKEY | VMRBITMAP_SRCRECT));
    params_.rSrc = cut;
    params_.rDest = p.rDest;
    params_.fAlpha = p.fAlpha;
    params_.clrSrcKey = p.clrSrcKey;
    Make();
    return S_OK;
}

HRESULT MixerBitmap::Get(VMRALPHABITMAP* params) const {
    if (!params) return E_POINTER;
    *params = params_;
    return S_OK;
}

void MixerBitmap::Make() {
    const RECT& cut = params_.rSrc;
    const int width = cut.right - cut.left, height = cut.bottom - cut.top;
    const bool keyed = params_.dwFlags & VMRBITMAP_SRCCOLORKEY;
    // COLORREF 0x00BBGGRR as the B G R of a pixel 0xAARRGGBB.
    const std::uint32_t key = ((params_.clrSrcKey & 0xFF) << 16) | (params_.clrSrcKey & 0xFF00) |
                              ((params_.clrSrcKey >> 16) & 0xFF);
    const auto fade = static_cast<std::uint32_t>(std::lround(params_.fAlpha * 255));
    std::vector<std::uint32_t> shown(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* from = pixels_.data() + static_cast<std::size_t>(cut.top + y) * width_ + cut.left;
        std::uint32_t* to = shown.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = from[x];
            const std::uint32_t a = (keyed && (p & 0x00FFFFFFu) == key) ? 0 : ((p >> 24) * fade + 127) / 255;
            to[x] = (a << 24) | (p & 0x00FFFFFFu);
        }
    }
    picture_ = MakeLayerPicture(reinterpret_cast<const BYTE*>(shown.data()), width, height,
                                static_cast<std::ptrdiff_t>(width) * 4);
}

}  // namespace vantaro
