// A film with a side-car subtitle file rendered with the video window control: the
// graph leaves the subtitles for the control's overlay mixer, which takes them into a
// layer input, and the control shows the line at its time.
#include "VideoWindowGraph.h"

#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "tests/support/ScreenTestSupport.h"

namespace vantaro::test {
namespace {

class SubtitlesInTheControl : public VideoWindowGraph {};

TEST_F(SubtitlesInTheControl, TheSideCarGoesIntoTheMixersLayerAndShowsAtItsTime) {
    form->SetBounds(0, 0, 700, 420);
    window->SetBounds(0, 0, 640, 360);
    ASSERT_EQ(graph->RenderFile(Fixture("subtitles/film.mp4")), S_OK);
    EXPECT_TRUE(window->OverlayActive());
    EXPECT_EQ(Feeding("VideoWindow.Input"), "Overlay Mixer.Output");
    EXPECT_EQ(Feeding("Overlay Mixer.Input1"), "Subtitle Decoder.Output");

    form->Show();
    ASSERT_TRUE(WaitPainted(window->Handle()));
    ComPtr<IMediaSeeking> seeking;
    ASSERT_EQ(g->QueryInterface(IMediaSeeking::iid, seeking.PutVoid()), S_OK);
    auto whiteBelow = [this] {  // white pixels in the lower part of the picture
        TPoint from = window->ClientToScreen(Point(100, 250));
        const QImage image = GrabScreen(RECT{from.x, from.y, from.x + 440, from.y + 100});
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                n += qRed(c) > 180 && qGreen(c) > 180 && qBlue(c) > 180 ? 1 : 0;
            }
        return n;
    };
    auto pauseAt = [&](double seconds) {
        LONGLONG at = static_cast<LONGLONG>(seconds * 1e7);
        seeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
        graph->Pause();
        WaitUntil([this] { return graph->GetState() == gsPaused; });
    };
    pauseAt(1.5);
    EXPECT_TRUE(WaitUntil([&] { return whiteBelow() > 20; }, 3000)) << "the line at 1.5 s";
    pauseAt(2.5);
    Settle(300);
    EXPECT_LE(whiteBelow(), 20) << "gone after 2 s";
}

}  // namespace
}  // namespace vantaro::test
