// A film with a side-car subtitle file rendered with the video window control: the
// graph leaves the subtitles for the control's overlay mixer, which takes them into a
// layer input, and the control shows the line at its time - in its first host, after
// a move to another host, full screen and back in its slot.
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
        // The slot's area (100,250)-(540,350) of 640×360, scaled to the control's size.
        const int w = window->ClientWidth(), h = window->ClientHeight();
        TPoint from = window->ClientToScreen(Point(100 * w / 640, 250 * h / 360));
        const QImage image = GrabScreen(RECT{from.x, from.y, from.x + 440 * w / 640, from.y + 100 * h / 360});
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
    auto showsAtItsTime = [&](const char* where) {
        pauseAt(1.5);
        EXPECT_TRUE(WaitUntil([&] { return whiteBelow() > 20; }, 3000)) << "the line at 1.5 s, " << where;
        pauseAt(2.5);
        Settle(300);
        EXPECT_LE(whiteBelow(), 20) << "gone after 2 s, " << where;
    };
    showsAtItsTime("in the first host");

    TForm other(nullptr);  // the picture moves to another host and back
    other.SetBounds(0, 480, 700, 420);  // below the first, covering none of it
    other.Show();
    window->SetParent(&other);
    window->SetBounds(0, 0, 640, 360);
    window->RefreshVideoWindow();
    showsAtItsTime("in the other host");
    window->SetParent(form.get());  // back before `other` goes
    window->SetBounds(0, 0, 640, 360);
    window->RefreshVideoWindow();

    window->SetAlign(alClient);  // fills the monitor in full screen, the form again after
    window->StartFullScreen();
    ASSERT_TRUE(window->FullScreen());
    showsAtItsTime("full screen");
    window->NormalPlayback();
    showsAtItsTime("back in the slot");
}

}  // namespace
}  // namespace vantaro::test
