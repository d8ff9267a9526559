// TDSVideoWindowVMR: the bitmap overlay. The control keeps the image in a memory DC
// of its own and hands it to every renderer it makes; the renderer copies it, so the
// parameters can change (UpdateAlphaBitmapParameters) without handing it over again.
#include "DSVideoWindowVMR.h"

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Exception.h"
#include "platform/win/painting/AlphaBitmaps.h"

#include <cmath>
#include <cstdio>

namespace vantaro {

namespace {

// Both ApplyBitmap and UpdateBitmap build their parameters here; hdc is left for ApplyBitmap to
// fill, since an update carries no new pixels.
VMRALPHABITMAP Parameters(const NORMALIZEDRECT& Place, double Alpha, TColor Key) {
    VMRALPHABITMAP p;
    p.dwFlags = VMRBITMAP_HDC;
    p.rDest = Place;
    p.fAlpha = static_cast<float>(Alpha);
    // The key flag goes in only with a real colour, so clNone leaves every pixel unkeyed.
    // ColorToRGB turns system colour constants into plain RGB values.
    if (Key != clNone) {
        p.dwFlags |= VMRBITMAP_SRCCOLORKEY;
        p.clrSrcKey = ColorToRGB(Key);
    }
    return p;
}

}  // namespace

void TDSVideoWindowVMR::SetBitmapFile(const std::string& Value) {
    if (Value.empty()) {
        ClearBitmap();
        return;
    }
    // Loading comes before any change, so an unreadable file throws with the old overlay and
    // BitmapFile intact.
    HBITMAP bitmap = LoadBitmapFromFile(Value);
    if (!bitmap) throw Exception("Cannot read the image file \"" + Value + "\"");
    KeepBitmap(bitmap);
    FBitmapFile = Value;
    ApplyBitmap();
}

void TDSVideoWindowVMR::SetBitmap(const TBitmap* Bitmap) {
    FBitmapFile.clear();
    if (!Bitmap || Bitmap->Empty()) {
        ReleaseBitmap();
    } else {
        // CreateBitmap copies the pixels, so the caller's Bitmap may change or go away afterwards.
        HBITMAP bitmap = CreateBitmap(Bitmap->Width(), Bitmap->Height(), 1, 32, Bitmap->ScanLine(0));
        if (!bitmap) throw Exception("Cannot make a bitmap of " + std::to_string(Bitmap->Width()) + " x " +
                                     std::to_string(Bitmap->Height()) + " pixels");
        KeepBitmap(bitmap);
    }
    ApplyBitmap();
}

// Takes ownership of Bitmap, which ReleaseBitmap later deletes; the previous overlay is freed
// first.
void TDSVideoWindowVMR::KeepBitmap(HBITMAP Bitmap) {
    ReleaseBitmap();
    FBitmapDC = CreateCompatibleDC(nullptr);
    FBitmapHandle = Bitmap;
    FBitmapReplaced = SelectObject(FBitmapDC, Bitmap);
}

void TDSVideoWindowVMR::ReleaseBitmap() {
    if (FBitmapDC) {
        // GDI does not delete a bitmap while it is selected into a DC, so the DC gets its former
        // object back before both are deleted.
        SelectObject(FBitmapDC, FBitmapReplaced);
        DeleteDC(FBitmapDC);
    }
    if (FBitmapHandle) DeleteObject(FBitmapHandle);
    FBitmapDC = nullptr;
    FBitmapHandle = nullptr;
    FBitmapReplaced = nullptr;
}

void TDSVideoWindowVMR::ApplyBitmap() {
    // Without a renderer the image and parameters simply stay in the control until there is one.
    if (!FMixerBitmap) return;
    VMRALPHABITMAP p = Parameters(FBitmapRect, FBitmapAlpha, FBitmapColorKey);
    if (FBitmapDC) {
        p.hdc = FBitmapDC;
    } else {
        // Starts again from an empty block so that the disable flag travels alone, without the HDC
        // or key flags.
        p = VMRALPHABITMAP{};
        p.dwFlags = VMRBITMAP_DISABLE;
    }
    CheckDSError(FMixerBitmap->SetAlphaBitmap(&p));
}

void TDSVideoWindowVMR::UpdateBitmap() {
    if (!FMixerBitmap || !FBitmapDC) return;
    VMRALPHABITMAP p = Parameters(FBitmapRect, FBitmapAlpha, FBitmapColorKey);
    CheckDSError(FMixerBitmap->UpdateAlphaBitmapParameters(&p));
}

void TDSVideoWindowVMR::SetBitmapRect(const NORMALIZEDRECT& Value) {
    // Written as a negated test so that NaN, which fails each comparison, is refused too.
    if (!(Value.right > Value.left && Value.bottom > Value.top))
        throw Exception("The bitmap's place must not be empty (left < right, top < bottom)");
    FBitmapRect = Value;
    UpdateBitmap();
}

// Each side alone: a form stores them one after the other, so a side may for a
// moment pass the opposite one; the place is handed over whenever it is not empty.
void TDSVideoWindowVMR::SetBitmapLeft(double Value) {
    FBitmapRect.left = static_cast<float>(Value);
    // Moving from 0..0.3 to 0.5..0.9, left = 0.5 passes right = 0.3 and is only stored; right =
    // 0.9 then hands over both sides.
    if (FBitmapRect.right > FBitmapRect.left) UpdateBitmap();
}

void TDSVideoWindowVMR::SetBitmapTop(double Value) {
    FBitmapRect.top = static_cast<float>(Value);
    if (FBitmapRect.bottom > FBitmapRect.top) UpdateBitmap();
}

void TDSVideoWindowVMR::SetBitmapRight(double Value) {
    FBitmapRect.right = static_cast<float>(Value);
    if (FBitmapRect.right > FBitmapRect.left) UpdateBitmap();
}

void TDSVideoWindowVMR::SetBitmapBottom(double Value) {
    FBitmapRect.bottom = static_cast<float>(Value);
    if (FBitmapRect.bottom > FBitmapRect.top) UpdateBitmap();
}

void TDSVideoWindowVMR::SetBitmapAlpha(double Value) {
    // The negated range test also turns NaN away, before the stored alpha is touched.
    if (!(Value >= 0 && Value <= 1)) {
        char message[96];
        std::snprintf(message, sizeof message, "Value %g out of range. Value must be between 0 -> 1", Value);
        throw Exception(message);
    }
    FBitmapAlpha = Value;
    UpdateBitmap();
}

void TDSVideoWindowVMR::SetBitmapColorKey(TColor Value) {
    FBitmapColorKey = Value;
    UpdateBitmap();
}

}  // namespace vantaro
