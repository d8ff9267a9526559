// The video renderer fed by the decoder: real pictures in its real window, its window
// interface, its source rectangle and its life as a renderer.
#include "VideoTestSupport.h"

#include "platform/com/Utf16.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/windows/Window.h"
#include "platform/win/windows/WindowAttributes.h"
#include "platform/win/windows/WindowPlacement.h"
#include "platform/win/windows/WindowStyles.h"
#include "platform/win/windows/WindowTree.h"

#include <gtest/gtest.h>

namespace vantaro::test {
namespace {

// Goes from a stopped graph to a paused one and checks both the window state and the pixels really
// on screen, because a visible window may still be blank.
TEST(VideoRenderer, PausedClipShowsItsPictureOnScreen) {
    Playback play("video.mp4");
    ASSERT_TRUE(play.hwnd);
    ASSERT_EQ(S_OK, play.window->SetWindowPosition(40, 40, 320, 240));
    LONG autoShow = 0;
    play.window->get_AutoShow(&autoShow);
    EXPECT_EQ(OATRUE, autoShow);
    // Starts at the opposite of the expected value, so a getter that returns without writing
    // cannot pass the check.
    LONG visible = OATRUE;
    play.window->get_Visible(&visible);
    EXPECT_EQ(OAFALSE, visible);

    ASSERT_EQ(S_OK, play.Pause());  // pre-roll done: a picture arrived
    play.window->get_Visible(&visible);
    EXPECT_EQ(OATRUE, visible) << "AutoShow shows the window as the graph pauses";
    // Polled, since painting may lag behind the finished pause. A blank window fills one colour
    // bin, so more than five bins need a real picture.
    ASSERT_TRUE(WaitUntil([&] { return DistinctColours(GrabScreen(ScreenRectOf(play.hwnd))) > 5; }));
    QImage shot = GrabScreen(ScreenRectOf(play.hwnd));
    // A grab of 320 by 240 holds 76800 pixels, of which fewer than 38400 may be pure black.
    EXPECT_LT(CountColour(shot, RGB(0, 0, 0)), shot.width() * shot.height() / 2) << "not black";
}

// How much of the image is plainly red.
double RedShare(const QImage& image) {
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QRgb p = image.pixel(x, y);
            // The condition adds 0 or 1. Thresholds instead of an exact match leave room for the
            // small colour shifts of lossy decoding and conversion.
            red += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
        }
    // A null image has no pixels, so it answers 0 here instead of dividing zero by zero.
    return image.isNull() ? 0.0 : static_cast<double>(red) / (image.width() * image.height());
}

TEST(VideoRenderer, SeekWhilePausedReplacesThePictureOnScreen) {
    // 4 s of test pattern, then plain red: the picture after the seek differs on sight.
    Playback play("ends_red.mp4");
    ASSERT_TRUE(play.hwnd);
    ASSERT_EQ(S_OK, play.window->SetWindowPosition(40, 40, 320, 240));
    ASSERT_EQ(S_OK, play.Pause());
    ASSERT_TRUE(WaitUntil([&] { return DistinctColours(GrabScreen(ScreenRectOf(play.hwnd))) > 5; }));
    // Shows that the screen is not red yet; otherwise the wait for red after the seek could
    // succeed on the old picture.
    ASSERT_LT(RedShare(GrabScreen(ScreenRectOf(play.hwnd))), 0.5) << "the test pattern first";

    ComPtr<IMediaSeeking> seeking;
    ASSERT_EQ(S_OK, play.source->QueryInterface(IMediaSeeking::iid, seeking.PutVoid()));
    // Media time counts units of 100 ns, so 4.1 s is 4.1 * 10000000 = 41000000, just past the
    // change to red at 4 s.
    LONGLONG position = 41000000;  // 4.1 s
    // Only the current position is moved; the null pointer with AM_SEEKING_NoPositioning leaves
    // the stop position as it was.
    ASSERT_EQ(S_OK, seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning));
    FILTER_STATE state = State_Stopped;
    // Compared with S_OK and not tested with SUCCEEDED, because VFW_S_STATE_INTERMEDIATE, the
    // answer while the new picture is still awaited, is a success code too.
    EXPECT_TRUE(WaitUntil([&] { return play.renderer->GetState(0, &state) == S_OK; }));
    EXPECT_EQ(State_Paused, state);
    EXPECT_TRUE(WaitUntil([&] { return RedShare(GrabScreen(ScreenRectOf(play.hwnd))) > 0.9; }))
        << "the paused renderer shows the picture at the new position";
}

TEST(VideoRenderer, WithoutAutoShowTheWindowStaysHidden) {
    Playback play("video.mp4");
    // Has to come before Pause, as the pause is the moment at which AutoShow takes effect.
    play.window->put_AutoShow(OAFALSE);
    ASSERT_EQ(S_OK, play.Pause());
    LONG visible = OATRUE;
    play.window->get_Visible(&visible);
    EXPECT_EQ(OAFALSE, visible);
}

TEST(VideoRenderer, WindowCanBeOwnedPlacedAndStyled) {
    Playback play("video.mp4");
    HWND host = CreateWindowEx(0, "TestHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300, nullptr, {});
    ASSERT_TRUE(host);

    ASSERT_EQ(S_OK, play.window->put_Owner(reinterpret_cast<OAHWND>(host)));
    ASSERT_EQ(S_OK, play.window->put_WindowStyle(static_cast<LONG>(WS_CHILD | WS_CLIPSIBLINGS)));
    // Set after the owner and the child style, because a child window's position counts from its
    // parent's client area and no longer from the screen.
    ASSERT_EQ(S_OK, play.window->SetWindowPosition(10, 20, 182, 129));
    OAHWND owner = 0;
    play.window->get_Owner(&owner);
    EXPECT_EQ(host, reinterpret_cast<HWND>(owner));
    EXPECT_EQ(host, GetParent(play.hwnd));
    // GetParent also answers with the owner of a top-level popup, so the style bit is what proves
    // a real child window.
    EXPECT_TRUE(GetWindowLong(play.hwnd, GWL_STYLE) & WS_CHILD);
    LONG l, t, w, h;
    ASSERT_EQ(S_OK, play.window->GetWindowPosition(&l, &t, &w, &h));
    EXPECT_EQ((std::vector<LONG>{10, 20, 182, 129}), (std::vector<LONG>{l, t, w, h}));

    // The control finds the window by class and caption under its parent.
    play.window->put_Caption(u"VideoWindow1");
    EXPECT_EQ(play.hwnd, FindWindowEx(host, nullptr, "VideoRenderer", "VideoWindow1"));
    // WS_CHILD alone was accepted above, so it is WS_DISABLED that makes the call fail.
    EXPECT_EQ(E_INVALIDARG, play.window->put_WindowStyle(static_cast<LONG>(WS_CHILD | WS_DISABLED)));

    ASSERT_EQ(S_OK, play.window->put_Visible(OATRUE));
    LONG visible = OAFALSE;
    play.window->get_Visible(&visible);
    EXPECT_EQ(OATRUE, visible);

    // Back to a top-level window.
    ASSERT_EQ(S_OK, play.window->put_Owner(0));
    EXPECT_EQ(nullptr, GetParent(play.hwnd));
    // Comes after put_Owner(0), since destroying a parent destroys its children and would take the
    // renderer's window along.
    DestroyWindow(host);
}

TEST(VideoRenderer, InputOfTheWindowGoesToTheDrain) {
    Playback play("video.mp4");
    UINT seen = 0;
    // The handler writes to seen by reference, so that variable has to outlive the drain window.
    // Messages are still passed on to DefWindowProc, which creation and destruction rely on.
    HWND drain = CreateWindowEx(0, "Drain", "", 0, 0, 0, 10, 10, nullptr,
                                [&](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
                                    if (msg == WM_LBUTTONDOWN) seen = msg;
                                    return DefWindowProc(h, msg, wp, lp);
                                });
    ASSERT_EQ(S_OK, play.window->put_MessageDrain(reinterpret_cast<OAHWND>(drain)));
    SendMessage(play.hwnd, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    // Polled for up to a second, as the message may reach the drain through a queue and not within
    // the SendMessage call.
    EXPECT_TRUE(WaitUntil([&] { return seen == WM_LBUTTONDOWN; }, 1000));
    LONG hidden = OATRUE;
    play.window->HideCursor(OATRUE);
    play.window->IsCursorHidden(&hidden);
    EXPECT_EQ(OATRUE, hidden);
    DestroyWindow(drain);
}

TEST(VideoRenderer, ClosingItsOwnWindowIsAUserAbort) {
    Playback play("video.mp4");
    SendMessage(play.hwnd, WM_CLOSE, 0, 0);
    // No wait is needed: SendMessage returns only after the window procedure has handled WM_CLOSE.
    EXPECT_TRUE(play.sink->Has(EC_USERABORT));
    EXPECT_TRUE(IsWindow(play.hwnd)) << "hidden, not destroyed";
}

TEST(VideoRenderer, SourceRectangleNarrowsThePicture) {
    Playback play("video.mp4");
    ComPtr<IBasicVideo2> video;
    ASSERT_EQ(S_OK, play.renderer->QueryInterface(IBasicVideo2::iid, video.PutVoid()));
    LONG w = 0, h = 0, ax = 0, ay = 0;
    ASSERT_EQ(S_OK, video->GetVideoSize(&w, &h));
    EXPECT_EQ(320, w);
    EXPECT_EQ(240, h);
    ASSERT_EQ(S_OK, video->GetPreferredAspectRatio(&ax, &ay));
    EXPECT_EQ(4, ax);
    EXPECT_EQ(3, ay);

    play.window->SetWindowPosition(40, 40, 320, 240);
    ASSERT_EQ(S_OK, play.Pause());
    const QImage full = GrabScreen(ScreenRectOf(play.hwnd));

    // Zoom 50 %: the centre half, as the video window control computes it.
    ASSERT_EQ(S_OK, video->SetDefaultSourcePosition());
    // Size goes before position. Moving left to 80 while the width is still 320 would put the
    // right edge at 400, outside the picture. Half of 320 by 240 is 160 by 120, and the margins
    // are (320 - 160) / 2 = 80 and (240 - 120) / 2 = 60.
    ASSERT_EQ(S_OK, video->put_SourceWidth(160));
    ASSERT_EQ(S_OK, video->put_SourceHeight(120));
    ASSERT_EQ(S_OK, video->put_SourceLeft(80));
    ASSERT_EQ(S_OK, video->put_SourceTop(60));
    LONG l, t;
    video->GetSourcePosition(&l, &t, &w, &h);
    EXPECT_EQ((std::vector<LONG>{80, 60, 160, 120}), (std::vector<LONG>{l, t, w, h}));
    // With the width at 160 this would end at 200 + 160 = 360, past the picture's 320.
    EXPECT_EQ(E_INVALIDARG, video->put_SourceLeft(200)) << "beyond the right edge";

    // The graph stays paused, so the changed rectangle has to show without playback moving on.
    ASSERT_TRUE(WaitUntil([&] { return GrabScreen(ScreenRectOf(play.hwnd)) != full; }));
}

TEST(VideoRenderer, EndOfStreamWithoutClockCompletes) {
    Playback play("video.mp4");
    play.SetNoClock();
    ASSERT_EQ(S_OK, play.Run());
    // The sink keeps each code it receives, so a completion that comes before the first poll still
    // counts.
    EXPECT_TRUE(WaitUntil([&] { return play.sink->Has(EC_COMPLETE); }, 20000));
}

// Without a clock pictures come far faster than a window shows them and most are
// passed over unscaled and unmixed; the stream's last picture must still be the one
// left on screen, on the plain path and through the overlay mixer.
TEST(VideoRenderer, WithoutClockTheLastPictureIsLeftOnScreen) {
    // Uses wider colour limits than RedShare and whole-number arithmetic: of 76800 pixels more
    // than 69120 must be red. An empty grab gives 0 > 0, which is false, so polling goes on.
    auto mostlyRed = [](const QImage& shot) {
        int red = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb p = shot.pixel(x, y);
                red += qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 80;
            }
        return red > shot.width() * shot.height() * 9 / 10;
    };
    for (const bool overlay : {false, true}) {
        SCOPED_TRACE(overlay ? "through the overlay mixer" : "plain");
        Playback play("ends_red.mp4");
        ASSERT_TRUE(play.hwnd);
        ASSERT_EQ(S_OK, play.window->SetWindowPosition(40, 40, 320, 240));
        if (overlay) {
            // Done before Run, because the pins are reconnected while the filters are stopped.
            ASSERT_EQ(S_OK, play.InsertMixer());
        }
        play.SetNoClock();
        ASSERT_EQ(S_OK, play.Run());
        ASSERT_TRUE(WaitUntil([&] { return play.sink->Has(EC_COMPLETE); }, 20000));
        // Completion does not mean that the window is already painted, so the screen is polled
        // once more.
        EXPECT_TRUE(WaitUntil([&] { return mostlyRed(GrabScreen(ScreenRectOf(play.hwnd))); }));
    }
}

// Builds its filters by hand, since Playback would put a decoder between the source and the
// renderer.
TEST(VideoRenderer, RefusesWhatIsNotRawVideo) {
    auto renderer = Create(CLSID_VideoRenderer);
    auto source = Create(CLSID_FFmpegSource);
    ComPtr<IFileSourceFilter> load;
    source->QueryInterface(IFileSourceFilter::iid, load.PutVoid());
    std::u16string path = Utf8ToUtf16(FixturePath("av.mp4")).value_or(u"");
    ASSERT_EQ(S_OK, load->Load(path.c_str(), nullptr));
    // Compressed video and sound are both refused.
    EXPECT_TRUE(FAILED(PinNamed(source.Get(), u"Video")->Connect(PinNamed(renderer.Get(), u"Input").Get(), nullptr)));
    EXPECT_TRUE(FAILED(PinNamed(source.Get(), u"Audio")->Connect(PinNamed(renderer.Get(), u"Input").Get(), nullptr)));
    ComPtr<IBasicVideo2> video;
    renderer->QueryInterface(IBasicVideo2::iid, video.PutVoid());
    LONG w, h;
    // Both refusals must leave the input pin unconnected, and without a connection there is no
    // video size to report.
    EXPECT_EQ(VFW_E_NOT_CONNECTED, video->GetVideoSize(&w, &h));
}

}  // namespace
}  // namespace vantaro::test
