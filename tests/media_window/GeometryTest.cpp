// The picture's geometry: the letterbox rectangle, the digital zoom's source
// rectangle (as arithmetic and on a real renderer), and the zoom's range check.
#include "WindowTestSupport.h"

#include "media/DigitalZoom.h"
#include "media/StretchRect.h"
#include "platform/vcl/Exception.h"

#include <gtest/gtest.h>

namespace vantaro::test {
namespace {

// Both checks below compare whole rectangles with a single boolean, which alone would not say
// which edge is off; this text puts the four edges into the failure message.
std::string Show(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

// The smaller scale decides the size and the spare room is halved. For 4 : 3 in 182 × 129 the
// height is the limit: 129 × 4 / 3 = 172 columns, the 10 left over become 5 on each side, hence 5
// to 177. In 446 × 290 the exact edges are 29.67 and 416.33, and the expected ones are these with
// the fraction dropped.
TEST(Letterbox, RectanglesFitCentredWithTheImagesProportions) {
    struct Case {
        RECT target, image, expected;
    };
    const Case cases[] = {
        {{0, 0, 320, 240}, {0, 0, 16, 9}, {0, 30, 320, 210}},     // wide picture: bars above and below
        {{0, 0, 182, 129}, {0, 0, 4, 3}, {5, 0, 177, 129}},       // the main form's slot
        {{0, 0, 320, 240}, {0, 0, 4, 3}, {0, 0, 320, 240}},       // equal proportions: all of it
        {{0, 0, 446, 290}, {0, 0, 4, 3}, {29, 0, 416, 290}},      // the video form's panel
        {{10, 20, 330, 260}, {0, 0, 16, 9}, {10, 50, 330, 230}},  // a target not at the origin
        {{0, 0, 182, 129}, {0, 0, 0, 3}, {0, 0, 182, 129}},       // no proportions: the target
        {{0, 0, 182, 129}, {0, 0, 4, 0}, {0, 0, 182, 129}},
    };
    for (const Case& c : cases) {
        RECT got = StretchRect(c.target, c.image);
        EXPECT_TRUE(got == c.expected) << Show(c.target) << " with " << Show(c.image) << " gave " << Show(got);
    }
}

// The offsets come from the size before it is truncated. Zoom 25 on 181 × 97 leaves 135.75 ×
// 72.75, stored as 135 × 72; the left edge is (181 - 135.75) / 2 = 22.625, so 22, where the stored
// 135 would have given 23. Zoom 99 on 320 × 240 shows the same at the top: 118.8 gives 118, not
// 119.
TEST(DigitalZoom, SourceRectangleKeepsTheCentreAndTruncates) {
    struct Case {
        int zoom;
        LONG width, height;
        TZoomSource expected;
    };
    const Case cases[] = {
        {50, 640, 480, {160, 120, 320, 240}},
        {99, 320, 240, {158, 118, 3, 2}},
        {0, 352, 240, {0, 0, 352, 239}},  // W × (H / W) comes out just below 240
        {0, 856, 480, {0, 0, 856, 479}},
        {0, 320, 240, {0, 0, 320, 240}},
        {0, 352, 288, {0, 0, 352, 288}},
        {0, 720, 576, {0, 0, 720, 576}},
        {25, 181, 97, {22, 12, 135, 72}},
    };
    for (const Case& c : cases) {
        TZoomSource got = ZoomSource(c.zoom, c.width, c.height);
        EXPECT_EQ(got.Left, c.expected.Left) << c.zoom << " on " << c.width << "x" << c.height;
        EXPECT_EQ(got.Top, c.expected.Top) << c.zoom << " on " << c.width << "x" << c.height;
        EXPECT_EQ(got.Width, c.expected.Width) << c.zoom << " on " << c.width << "x" << c.height;
        EXPECT_EQ(got.Height, c.expected.Height) << c.zoom << " on " << c.width << "x" << c.height;
    }
}

TEST(DigitalZoom, OutOfRangeRaisesAndKeepsTheZoom) {
    TDSVideoWindowEx2 window(nullptr);
    window.SetZoom(42);
    // One value just past each end of the range 0 to 99. The stored 42 is neither a default nor a
    // clamped limit, so finding it afterwards shows that the refused value was not written in any
    // form.
    for (int bad : {100, -1}) {
        try {
            window.SetZoom(bad);
            // ADD_FAILURE records the failure and carries on, so the check of the stored zoom
            // below still runs for this value.
            ADD_FAILURE() << "zoom " << bad << " accepted";
        } catch (const Exception& e) {
            // The text is compared as a whole with the value filled in, so a change to the
            // control's wording has to be made here too.
            EXPECT_EQ(e.Message(), "Value " + std::to_string(bad) + " out of range. Value must bee between 0 -> 99");
        }
        EXPECT_EQ(window.DigitalZoom(), 42);
    }
    window.SetZoom(99);
    EXPECT_EQ(window.DigitalZoom(), 99) << "without a graph the zoom is only stored";
}

using ZoomOnRenderer = WindowOnScreen;

// The source rectangle the renderer was given, asked of the control (which passes
// the question on to its renderer).
TZoomSource RendererSource(TDSVideoWindowEx2& Window) {
    ComPtr<IBasicVideo2> basic;
    Window.QueryInterface(IBasicVideo2::iid, basic.PutVoid());
    TZoomSource s;
    // Without the interface the query is skipped and a default TZoomSource goes back, which is why
    // the test asserts an active overlay before relying on the result.
    if (basic) basic->GetSourcePosition(&s.Left, &s.Top, &s.Width, &s.Height);
    return s;
}

TEST_F(ZoomOnRenderer, CutsTheRenderersSourceFromTheFullPictureEachTime) {
    Open("av.mp4");  // 640 × 480
    ASSERT_TRUE(window->OverlayActive());
    window->SetZoom(50);
    TZoomSource s = RendererSource(*window);
    EXPECT_EQ(s.Left, 160);
    EXPECT_EQ(s.Top, 120);
    EXPECT_EQ(s.Width, 320);
    EXPECT_EQ(s.Height, 240);
    // If the second call cut the 320 columns already chosen, the width would drop to 160; it must
    // start again from 640.
    window->SetZoom(50);  // again: the same rectangle, not a further cut
    s = RendererSource(*window);
    EXPECT_EQ(s.Width, 320);
    EXPECT_EQ(s.Left, 160);
    window->SetZoom(0);
    s = RendererSource(*window);
    EXPECT_EQ(s.Left, 0);
    EXPECT_EQ(s.Top, 0);
    EXPECT_EQ(s.Width, 640);
    EXPECT_EQ(s.Height, 480);
    EXPECT_EQ(window->DigitalZoom(), 0);
    EXPECT_THROW(window->SetZoom(100), Exception);
    EXPECT_EQ(RendererSource(*window).Width, 640) << "a refused zoom changes nothing";
}

TEST_F(ZoomOnRenderer, KeyRectangleFollowsThePictureAspect) {
    Open("av.mp4");  // 4 : 3
    ASSERT_TRUE(window->OverlayActive());
    ASSERT_EQ(window->GetVideoInfo(), S_OK);
    EXPECT_TRUE(window->VideoRect() == (RECT{5, 0, 177, 129})) << Show(window->VideoRect());
    // The control now has the picture's own proportions, so the bars disappear. GetVideoInfo is
    // called after each change of bounds, before VideoRect is read.
    window->SetBounds(10, 10, 320, 240);
    ASSERT_EQ(window->GetVideoInfo(), S_OK);
    EXPECT_TRUE(window->VideoRect() == (RECT{0, 0, 320, 240})) << Show(window->VideoRect());
    window->SetAspectMode(rmStretched);
    EXPECT_EQ(window->AspectRatio(), rmStretched);
    // Stretched ignores the proportions: the key takes all 200 rows, where a 4 : 3 letterbox 100
    // columns wide would have only 75.
    window->SetBounds(10, 10, 100, 200);
    ASSERT_EQ(window->GetVideoInfo(), S_OK);
    EXPECT_TRUE(window->VideoRect() == (RECT{0, 0, 100, 200})) << Show(window->VideoRect());
}

// With no filter graph there is no overlay, so GetVideoInfo reports E_FAIL and VideoRect stays all
// zeros.
TEST(KeyRectangle, WithoutAnOverlayThereIsNoneToCompute) {
    TDSVideoWindowEx2 window(nullptr);
    EXPECT_EQ(window.GetVideoInfo(), E_FAIL);
    EXPECT_TRUE(window.VideoRect() == (RECT{0, 0, 0, 0}));
}

}  // namespace
}  // namespace vantaro::test
