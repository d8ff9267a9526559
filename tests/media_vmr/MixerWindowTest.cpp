// The video window of the mixing renderer on real pixels: a flat clip in the 182 × 129
// slot with a half-transparent red square over it, after a move to the other host,
// in full screen and back, across a rebuilt graph, changed while the file plays; and
// the mixer placing the picture itself.
#include "media/Vantaro.h"
#include "platform/com/Utf16.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ClassRegistration.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/FormResources.h"
#include "tests/support/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace vantaro::test {
namespace {

// Plays a flat-coloured clip in a TDSVideoWindowVMR and judges the result by pixels read from the
// screen. The fixture puts the control on the main form, ties it to a graph, hands it the bitmap
// and starts the file; the tests then change the host, the graph or the settings. Checks name
// normalised points of the picture, which are turned into screen points through the current
// destination rectangle, so they hold at any size and on either form. Since the picture arrives
// with a delay, colours are polled for. The last test plays nothing and reads the settings from a
// form resource.
constexpr int kTolerance = 10;
constexpr COLORREF kFlat = RGB(40, 120, 200);        // tests/fixtures/make_mixer_fixtures.sh
// Worked out per channel as (source * 128 + clip * 127) / 255: red (255 * 128 + 40 * 127) / 255 =
// 148, green 120 * 127 / 255 = 60, blue 200 * 127 / 255 = 100.
constexpr COLORREF kHalfRed = RGB(148, 60, 100);     // red at alpha 128 over kFlat
// The last two numbers are the right and bottom edges, not a size, so the square's centre is at
// (0.375, 0.375).
constexpr NORMALIZEDRECT kSquare{0.25f, 0.25f, 0.5f, 0.5f};

std::string Fixture(const char* Name) { return std::string(VANTARO_FIXTURE_DIR) + "/" + Name; }

std::string Describe(COLORREF c) {
    return "(" + std::to_string(GetRValue(c)) + ", " + std::to_string(GetGValue(c)) + ", " +
           std::to_string(GetBValue(c)) + ")";
}

// Compares channel by channel, so 30 to 50 passes for a red of 40. kFlat and kHalfRed are 108
// apart in red, so one cannot pass for the other.
bool Near(COLORREF c, COLORREF want) {
    return std::abs(GetRValue(c) - GetRValue(want)) <= kTolerance &&
           std::abs(GetGValue(c) - GetGValue(want)) <= kTolerance &&
           std::abs(GetBValue(c) - GetBValue(want)) <= kTolerance;
}

class MixerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        mainForm = std::make_unique<TForm>(nullptr);
        mainForm->SetBounds(40, 40, 420, 320);
        videoForm = std::make_unique<TForm>(nullptr);
        // The main form ends at x = 460 and this one starts at 520. They must not overlap, because
        // the checks read whatever is on top of the screen.
        videoForm->SetBounds(520, 80, 400, 300);
        window = new TDSVideoWindowVMR(mainForm.get());
        window->SetName("VideoWindow");
        window->SetParent(mainForm.get());
        window->SetBounds(10, 10, 182, 129);
        graph = std::make_unique<TFilterGraph>(nullptr);
        window->SetFilterGraph(graph.get());
        // The bitmap and its place are set before the graph is active, so the control has to hold
        // them until there is a renderer to take them.
        window->SetBitmapFile(Fixture("mixer/square.png"));
        window->SetBitmapRect(kSquare);
        mainForm->Show();
        videoForm->Show();
        ASSERT_TRUE(WaitPainted(window->Handle()));
        graph->SetActive(true);
        Open();
    }
    void TearDown() override {
        // Playback ends and the graph goes while the forms still stand. A test may have destroyed
        // the main form already; resetting the empty pointer below then does nothing.
        if (graph) {
            graph->Stop();
            graph->ClearGraph();
            graph.reset();
        }
        videoForm.reset();
        mainForm.reset();
    }
    void Open() {
        ASSERT_EQ(graph->RenderFile(Utf8ToUtf16(Fixture("mixer/flat.mp4")).value()), S_OK);
        ASSERT_TRUE(graph->Play());
    }
    // The screen point at (nx, ny) of the shown picture (normalised).
    POINT At(double nx, double ny) {
        ComPtr<IBasicVideo2> basic;
        window->QueryInterface(IBasicVideo2::iid, basic.PutVoid());
        // Without IBasicVideo2 the whole control counts as the picture: in the 182 × 129 slot,
        // (0.375, 0.375) becomes client point (68, 48).
        LONG left = 0, top = 0, width = window->Width(), height = window->Height();
        if (basic) basic->GetDestinationPosition(&left, &top, &width, &height);
        const TPoint p = window->ClientToScreen(
            Point(left + static_cast<int>(nx * width), top + static_cast<int>(ny * height)));
        return POINT{p.x, p.y};
    }
    // Waits until the picture shows `want` at (nx, ny); what it shows.
    COLORREF Shows(double nx, double ny, COLORREF want) {
        COLORREF seen = 0;
        // The point is computed anew on each try, since the picture may still be moving to its new
        // place. After 10 seconds the last colour seen is returned, so the caller must compare it
        // again and can print it.
        WaitUntil([&] {
            const POINT p = At(nx, ny);
            return Near(seen = ScreenPixel(p.x, p.y), want);
        }, 10000);
        return seen;
    }
    // The square blended in its place, the clip around it.
    void ExpectSquare(const char* where) {
        SCOPED_TRACE(where);
        COLORREF c = Shows(0.375, 0.375, kHalfRed);
        EXPECT_TRUE(Near(c, kHalfRed)) << "inside the square: " << Describe(c);
        c = Shows(0.75, 0.75, kFlat);
        EXPECT_TRUE(Near(c, kFlat)) << "outside the square: " << Describe(c);
        // At 0.2 the point lies just outside the left edge at 0.25, level with the square's
        // centre, so a square drawn too wide or shifted left is noticed.
        c = Shows(0.2, 0.375, kFlat);
        EXPECT_TRUE(Near(c, kFlat)) << "left of the square: " << Describe(c);
    }

    std::unique_ptr<TForm> mainForm;
    std::unique_ptr<TForm> videoForm;
    TDSVideoWindowVMR* window = nullptr;  // owned by the main form
    std::unique_ptr<TFilterGraph> graph;  // destroyed before the forms
};

TEST_F(MixerWindow, TheBitmapShowsInTheSlotAfterAMoveAndInFullScreen) {
    ExpectSquare("in the slot");

    // Only the parent changes here. The main form stays the owner and will still destroy the
    // control.
    window->SetParent(videoForm.get());
    window->SetBounds(0, 0, videoForm->ClientWidth(), videoForm->ClientHeight());
    window->RefreshVideoWindow();
    ExpectSquare("in the video form");

    window->StartFullScreen();
    ASSERT_TRUE(window->FullScreen());
    // Expects a screen 1280 pixels wide; on another width this line fails although full screen
    // works.
    EXPECT_EQ(window->Width(), 1280);
    ExpectSquare("in full screen");

    window->NormalPlayback();
    // Leaving full screen must return the control to the parent it had before, which is the video
    // form and not its owner.
    EXPECT_EQ(window->Parent(), videoForm.get());
    window->SetParent(mainForm.get());
    window->SetBounds(10, 10, 182, 129);
    window->RefreshVideoWindow();
    ExpectSquare("back in the slot");
    EXPECT_EQ(graph->GetState(), gsPlaying) << "the moves did not stop the file";
}

TEST_F(MixerWindow, AControlDestroyedInFullScreenTakesItsHostAlong) {
    window->StartFullScreen();
    ASSERT_TRUE(window->FullScreen());
    ASSERT_TRUE(Near(Shows(0.75, 0.75, kFlat), kFlat));
    // Taken while the control exists, because At() goes through `window`, which dangles once the
    // main form is destroyed.
    const POINT middle = At(0.75, 0.75);
    mainForm.reset();  // the control goes with its owner, still attached and full screen
    EXPECT_TRUE(WaitUntil([&] { return !Near(ScreenPixel(middle.x, middle.y), kFlat); }))
        << "the host and the picture are gone from the screen";
    // The graph outlives the control here, so stopping and clearing must work without it.
    graph->Stop();
    graph->ClearGraph();  // nothing of the control is left in the graph's lists
    graph->SetActive(false);
}

TEST_F(MixerWindow, TheBitmapIsKeptForTheRendererOfARebuiltGraph) {
    ExpectSquare("first graph");
    graph->Stop();
    graph->ClearGraph();
    // Going inactive and active again gives a new graph. The test does not set the bitmap again,
    // so the second square comes from what the control kept.
    graph->SetActive(false);
    graph->SetActive(true);
    Open();
    ExpectSquare("second graph");
}

TEST_F(MixerWindow, TheBitmapChangesWhilePlaying) {
    ExpectSquare("at first");
    TBitmap green(8, 8);
    // Fully opaque green, so the later check expects pure green and no blend with the clip.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) green.ScanLine(y)[x] = 0xFF00FF00u;
    struct Step {
        const char* what;
        std::function<void()> change;
        double x, y;
        COLORREF want;
    };
    // The steps build on each other and must keep their order: the key step needs the alpha back
    // at 1, and the last two look at (0.75, 0.75), which lies in the place set by the move. The
    // step with the empty change checks a second point of that same move.
    const Step steps[] = {
        {"faded out", [&] { window->SetBitmapAlpha(0); }, 0.375, 0.375, kFlat},
        {"faded in", [&] { window->SetBitmapAlpha(1); }, 0.375, 0.375, kHalfRed},
        {"keyed out", [&] { window->SetBitmapColorKey(static_cast<TColor>(RGB(255, 0, 0))); }, 0.375, 0.375, kFlat},
        {"key off", [&] { window->SetBitmapColorKey(clNone); }, 0.375, 0.375, kHalfRed},
        {"moved: new place", [&] { window->SetBitmapRect({0.6f, 0.6f, 0.9f, 0.9f}); }, 0.75, 0.75, kHalfRed},
        {"moved: old place", [] {}, 0.375, 0.375, kFlat},
        {"another bitmap", [&] { window->SetBitmap(&green); }, 0.75, 0.75, RGB(0, 255, 0)},
        {"none", [&] { window->ClearBitmap(); }, 0.75, 0.75, kFlat},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const COLORREF c = Shows(step.x, step.y, step.want);
        EXPECT_TRUE(Near(c, step.want)) << Describe(c);
    }
    EXPECT_EQ(graph->GetState(), gsPlaying);
}

TEST_F(MixerWindow, BadBitmapSettingsAreRefusedAndChangeNothing) {
    // One bad value for each setter: an alpha above 1, a rectangle with no width, and a video file
    // where a picture is expected.
    EXPECT_THROW(window->SetBitmapAlpha(1.5), Exception);
    EXPECT_THROW(window->SetBitmapRect({0.5f, 0.5f, 0.5f, 0.9f}), Exception);
    EXPECT_THROW(window->SetBitmapFile(Fixture("mixer/flat.mp4")), Exception);
    // The fixture sets no alpha, so 1 is the control's starting value.
    EXPECT_EQ(window->BitmapAlpha(), 1);
    EXPECT_EQ(window->BitmapFile(), Fixture("mixer/square.png"));
    ExpectSquare("as it was");
}

TEST_F(MixerWindow, TheMixerPlacesAndFadesThePicture) {
    // The square would touch the point (0.25, 0.5) read below, so it goes first.
    window->ClearBitmap();
    ComPtr<IVMRMixerControl> mixer = window->MixerControl();
    ASSERT_TRUE(mixer);
    // Stream 0 gets the left half, which leaves (0.75, 0.5) to the background colour.
    const NORMALIZEDRECT left{0, 0, 0.5f, 1};
    ASSERT_EQ(mixer->SetOutputRect(0, &left), S_OK);
    ASSERT_EQ(mixer->SetBackgroundClr(RGB(0, 255, 0)), S_OK);
    EXPECT_TRUE(Near(Shows(0.25, 0.5, kFlat), kFlat));
    EXPECT_TRUE(Near(Shows(0.75, 0.5, RGB(0, 255, 0)), RGB(0, 255, 0))) << "the background where no stream lies";
    ASSERT_EQ(mixer->SetAlpha(0, 0.5f), S_OK);
    // Halfway between the two colours: (40 + 0) / 2 = 20, (120 + 255) / 2 = 188 rounded, (200 + 0)
    // / 2 = 100.
    const COLORREF half = RGB(20, 188, 100);  // kFlat at half over the green background
    EXPECT_TRUE(Near(Shows(0.25, 0.5, half), half));
    EXPECT_EQ(mixer->SetAlpha(3, 1), E_INVALIDARG) << "no such stream";
    const NORMALIZEDRECT empty{0.5f, 0, 0.5f, 1};
    EXPECT_EQ(mixer->SetOutputRect(0, &empty), E_INVALIDARG);
}

class TOverlayForm : public TForm {
public:
    using TForm::TForm;
    TDSVideoWindowVMR* VideoWindow = nullptr;
};

TEST(MixerWindowResource, AFormResourceSetsTheOverlay) {
    // The class and its field have to be registered before the text is read, so that the object
    // named VideoWindow can be stored in the member.
    TRegisterClass<TOverlayForm>("TOverlayForm", "TForm").Field("VideoWindow", &TOverlayForm::VideoWindow);
    TOverlayForm form(nullptr);
    ReadComponentResourceText(form, "TOverlayForm",
                              "object OverlayForm: TOverlayForm\n"
                              "  object VideoWindow: TDSVideoWindowVMR\n"
                              "    AspectRatio = rmCrop\n"
                              "    BitmapFile = '" + Fixture("mixer/square.png") + "'\n"
                              "    BitmapLeft = 0.5\n"
                              "    BitmapTop = 0.25\n"
                              "    BitmapAlpha = 0.75\n"
                              "    BitmapColorKey = clRed\n"
                              "  end\n"
                              "end\n",
                              "overlay form");
    ASSERT_NE(form.VideoWindow, nullptr);
    EXPECT_EQ(form.VideoWindow->AspectRatio(), rmCrop);
    EXPECT_TRUE(form.VideoWindow->HasBitmap());
    // These fractions are exact in binary, so they can be compared without a tolerance.
    EXPECT_EQ(form.VideoWindow->BitmapLeft(), 0.5);
    EXPECT_EQ(form.VideoWindow->BitmapTop(), 0.25);
    // The resource gives no right edge, so this is the default.
    EXPECT_EQ(form.VideoWindow->BitmapRight(), 1);
    EXPECT_EQ(form.VideoWindow->BitmapAlpha(), 0.75);
    EXPECT_EQ(form.VideoWindow->BitmapColorKey(), clRed);
}

}  // namespace
}  // namespace vantaro::test
