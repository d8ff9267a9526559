// The records IVMRMixerBitmap takes and refuses, and what it reports back.
#include "platform/com/CoCreateInstance.h"
#include "platform/dshow/interfaces/MixerInterfaces.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/win/painting/AlphaBitmaps.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantaro::test {
namespace {

// Drives IVMRMixerBitmap on a newly created renderer that the test adds to no graph, so what
// counts is how records are checked and stored, not what is drawn. SetUp builds one valid record,
// `good`, and the tests copy it and alter the copy, which pins a refusal to the altered field. An
// update needs a bitmap that was set before and fails again once the bitmap is removed.
class MixerBitmapRecords : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CoCreateInstanceAs(CLSID_VideoMixingRenderer, filter.Put()), S_OK);
        ASSERT_EQ(filter->QueryInterface(IVMRMixerBitmap::iid, mixer.PutVoid()), S_OK);
        // The pixels are 0xAARRGGBB, red at alpha 128. CreateBitmap copies them, so the vector may
        // end with SetUp.
        const std::vector<std::uint32_t> pixels(16 * 8, 0x80FF0000u);
        bitmap = CreateBitmap(16, 8, 1, 32, pixels.data());
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
        good.dwFlags = VMRBITMAP_HDC;
        good.hdc = dc;
        good.rDest = NORMALIZEDRECT{0, 0, 0.5f, 0.5f};
        good.fAlpha = 0.5f;
    }
    void TearDown() override {
        // The bitmap has to leave the DC first, because GDI does not delete a bitmap that is still
        // selected into one.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    ComPtr<IBaseFilter> filter;
    ComPtr<IVMRMixerBitmap> mixer;
    HBITMAP bitmap = nullptr;
    HDC dc = nullptr;
    HGDIOBJ old = nullptr;
    VMRALPHABITMAP good;
};

TEST_F(MixerBitmapRecords, BadRecordsAreRefused) {
    // The filter serves as a non-null IUnknown for pDDS; it is no surface.
    IUnknown* surface = filter.Get();
    // Deleted at once, the handle is not null but no longer names a DC, which tests more than the
    // null case does.
    HDC stale = CreateCompatibleDC(nullptr);
    DeleteDC(stale);
    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so the surface and the
        // stale DC come in as arguments.
        void (*change)(VMRALPHABITMAP&, IUnknown*, HDC);
    };
    const Case cases[] = {
        {"no HDC flag (a surface)", [](VMRALPHABITMAP& p, IUnknown*, HDC) { p.dwFlags = 0; }},
        {"a surface as well", [](VMRALPHABITMAP& p, IUnknown* s, HDC) { p.pDDS = s; }},
        {"no DC", [](VMRALPHABITMAP& p, IUnknown*, HDC) { p.hdc = nullptr; }},
        {"a stale DC", [](VMRALPHABITMAP& p, IUnknown*, HDC gone) { p.hdc = gone; }},
        {"disable with more", [](VMRALPHABITMAP& p, IUnknown*, HDC) { p.dwFlags |= VMRBITMAP_DISABLE; }},
        {"a cut when setting", [](VMRALPHABITMAP& p, IUnknown*, HDC) { p.dwFlags |= VMRBITMAP_SRCRECT; }},
        {"entire surface", [](VMRALPHABITMAP& p, IUnknown*, HDC) { p.dwFlags |= VMRBITMAP_ENTIREDDS; }},
        {"alpha above 1", [](VMRALPHABITMAP& p, IUnknown*, HDC) { p.fAlpha = 1.01f; }},
        {"alpha below 0", [](VMRALPHABITMAP& p, IUnknown*, HDC) { p.fAlpha = -0.1f; }},
        {"empty place", [](VMRALPHABITMAP& p, IUnknown*, HDC) { p.rDest.right = p.rDest.left; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps the changes from adding up.
        VMRALPHABITMAP p = good;
        c.change(p, surface, stale);
        EXPECT_EQ(mixer->SetAlphaBitmap(&p), E_INVALIDARG);
    }
    EXPECT_EQ(mixer->SetAlphaBitmap(nullptr), E_POINTER);
    EXPECT_EQ(mixer->UpdateAlphaBitmapParameters(&good), E_FAIL) << "no bitmap to update yet";
}

TEST_F(MixerBitmapRecords, UpdatesChangeTheRecordAndCutsMustLieInTheBitmap) {
    ASSERT_EQ(mixer->SetAlphaBitmap(&good), S_OK);
    VMRALPHABITMAP seen;
    ASSERT_EQ(mixer->GetAlphaBitmapParameters(&seen), S_OK);
    EXPECT_EQ(seen.hdc, nullptr) << "the bitmap was copied, the DC not kept";
    // `good` names no source rectangle, so the whole 16 × 8 bitmap is reported.
    EXPECT_EQ(seen.rSrc, (RECT{0, 0, 16, 8}));
    EXPECT_EQ(seen.fAlpha, 0.5f);

    VMRALPHABITMAP update = good;
    update.dwFlags = VMRBITMAP_SRCRECT | VMRBITMAP_SRCCOLORKEY;
    update.rSrc = RECT{4, 0, 12, 8};
    update.clrSrcKey = RGB(1, 2, 3);
    update.rDest = NORMALIZEDRECT{0.5f, 0.5f, 1, 1};
    update.fAlpha = 1;
    ASSERT_EQ(mixer->UpdateAlphaBitmapParameters(&update), S_OK);
    ASSERT_EQ(mixer->GetAlphaBitmapParameters(&seen), S_OK);
    EXPECT_EQ(seen.rSrc, (RECT{4, 0, 12, 8}));
    EXPECT_EQ(seen.rDest.left, 0.5f);
    EXPECT_EQ(seen.clrSrcKey, RGB(1, 2, 3));
    EXPECT_TRUE(seen.dwFlags & VMRBITMAP_SRCCOLORKEY);

    // Against 16 × 8, the first is one pixel too wide, the second starts left of the bitmap, and
    // the third is empty because left and right are both 4.
    for (RECT outside : {RECT{0, 0, 17, 8}, RECT{-1, 0, 8, 8}, RECT{4, 4, 4, 8}}) {
        update.rSrc = outside;
        EXPECT_EQ(mixer->UpdateAlphaBitmapParameters(&update), E_INVALIDARG);
    }
    ASSERT_EQ(mixer->GetAlphaBitmapParameters(&seen), S_OK);
    EXPECT_EQ(seen.rSrc, (RECT{4, 0, 12, 8})) << "a refused update changes nothing";

    VMRALPHABITMAP off{};
    off.dwFlags = VMRBITMAP_DISABLE;
    ASSERT_EQ(mixer->SetAlphaBitmap(&off), S_OK);
    EXPECT_EQ(mixer->UpdateAlphaBitmapParameters(&good), E_FAIL) << "removed";
}

}  // namespace
}  // namespace vantaro::test
