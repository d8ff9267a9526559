// What the control paints, on real pixels: its Color everywhere and, while the
// overlay shows, the colour key over the picture's rectangle, which the overlay
// fills with video on screen. In letterbox the bars keep Color; in crop the key
// covers everything; a control being destroyed paints nothing.
#include "WindowTestSupport.h"

#include "platform/vcl/Colors.h"
#include "platform/win/painting/Gdi.h"

#include <gtest/gtest.h>

#include <set>

namespace vantaro::test {
namespace {

constexpr COLORREF kBlue = RGB(0, 0, 200);
constexpr COLORREF kKey = RGB(16, 0, 16);

// How many different colours the screen shows in the control's rectangle `r`.
int ColoursOnScreen(const RECT& r) {
    QImage shot = GrabScreen(r);
    std::set<QRgb> colours;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) colours.insert(shot.pixel(x, y));
    return static_cast<int>(colours.size());
}

using Painting = WindowOnScreen;

TEST_F(Painting, LetterboxShowsThePictureBetweenBarsInColor) {
    window->SetColor(static_cast<TColor>(kBlue));
    Open("av.mp4");  // 4 : 3 in 182 × 129: key over (5, 0, 177, 129)
    ASSERT_TRUE(window->OverlayActive());
    HWND h = window->Handle();

    // Built but not shown yet: only the background.
    window->ClearBack();
    EXPECT_EQ(SurfacePixel(h, 90, 60), kBlue);

    const int before = paints;
    PauseAndSettle();
    ASSERT_TRUE(window->OverlayVisible());
    EXPECT_GT(paints, before) << "showing the overlay repaints and raises OnPaint";
    EXPECT_EQ(SurfacePixel(h, 90, 60), kKey);
    EXPECT_EQ(SurfacePixel(h, 5, 0), kKey);
    EXPECT_EQ(SurfacePixel(h, 176, 128), kKey);
    EXPECT_EQ(SurfacePixel(h, 4, 60), kBlue) << "left bar";
    EXPECT_EQ(SurfacePixel(h, 177, 60), kBlue) << "right bar";

    // On screen: bars in Color, the picture (many colours, no key) between them.
    POINT bar = OnScreen(2, 60);
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(bar.x, bar.y) == kBlue; })) << std::hex << ScreenPixel(bar.x, bar.y);
    POINT a = OnScreen(5, 0), b = OnScreen(177, 129);
    const RECT picture{a.x, a.y, b.x, b.y};
    EXPECT_TRUE(WaitUntil([&] { return ColoursOnScreen(picture) >= 8; })) << "no picture inside the key rectangle";
    POINT middle = OnScreen(90, 64);
    EXPECT_NE(ScreenPixel(middle.x, middle.y), kKey);

    // Stop: the key goes, the background is painted again.
    ASSERT_TRUE(graph->Stop());
    EXPECT_FALSE(window->OverlayVisible());
    EXPECT_EQ(SurfacePixel(h, 90, 60), kBlue);
}

TEST_F(Painting, CropKeyCoversTheWholeClientAndLetterboxBringsTheBarsBack) {
    window->SetColor(static_cast<TColor>(kBlue));
    Open("av.mp4");
    PauseAndSettle();
    ASSERT_TRUE(window->OverlayVisible());
    HWND h = window->Handle();

    const int before = paints;
    window->SetAspectMode(rmCrop);
    EXPECT_EQ(window->AspectRatio(), rmCrop);
    EXPECT_GT(paints, before) << "a mode change repaints";
    for (POINT p : {POINT{0, 0}, POINT{2, 60}, POINT{181, 128}, POINT{179, 60}})
        EXPECT_EQ(SurfacePixel(h, p.x, p.y), kKey) << p.x << ", " << p.y;
    POINT corner = OnScreen(1, 1);
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(corner.x, corner.y) != kBlue; }))
        << "the picture fills the control in crop";

    window->SetAspectMode(rmLetterBox);
    EXPECT_EQ(SurfacePixel(h, 2, 60), kBlue);
    EXPECT_EQ(SurfacePixel(h, 90, 60), kKey);
}

TEST_F(Painting, ColorIsUsedAsItsRawValue) {
    // A system colour constant is not translated: its raw bits make the brush.
    window->SetColor(clBtnFace);
    window->ClearBack();
    EXPECT_EQ(SurfacePixel(window->Handle(), 50, 50), static_cast<COLORREF>(clBtnFace) & 0x00FFFFFF);
}

TEST_F(Painting, WithoutAnOverlayOnlyTheBackgroundIsPainted) {
    window->SetColor(static_cast<TColor>(kBlue));
    Open("audio.wav");  // the build fails: nothing to key
    EXPECT_FALSE(window->OverlayActive());
    ASSERT_TRUE(graph->Play());
    EXPECT_FALSE(window->OverlayVisible());
    window->ClearBack();
    EXPECT_EQ(SurfacePixel(window->Handle(), 90, 60), kBlue);
    EXPECT_EQ(window->GetVideoInfo(), E_FAIL);
}

// Owns a control and, when destroyed, destroys it; told of the removal while the
// control is already marked as being destroyed, it asks the control to paint.
class PaintingOwner : public TComponent {
public:
    PaintingOwner() : TComponent(nullptr) {}
    ~PaintingOwner() override { BeginDestruction(); }
    TDSVideoWindowEx2* window = nullptr;
    bool* asked = nullptr;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == window) {
            EXPECT_TRUE(window->ComponentState().Contains(csDestroying));
            *asked = true;
            window->ClearBack();
        }
    }
};

TEST_F(Painting, NothingIsPaintedWhileTheControlIsDestroyed) {
    auto owner = std::make_unique<PaintingOwner>();
    auto* doomed = new TDSVideoWindowEx2(owner.get());
    owner->window = doomed;
    bool asked = false;
    owner->asked = &asked;
    doomed->SetParent(form.get());
    doomed->SetBounds(200, 10, 100, 100);
    doomed->SetColor(static_cast<TColor>(RGB(0, 200, 0)));
    int doomedPaints = 0;
    doomed->SetOnPaint([&](TObject*) { ++doomedPaints; });
    doomed->ClearBack();
    ASSERT_EQ(doomedPaints, 1);
    owner.reset();
    EXPECT_TRUE(asked);
    EXPECT_EQ(doomedPaints, 1) << "no OnPaint from a control being destroyed";
}

}  // namespace
}  // namespace vantaro::test
