// The overlay mixer between the decoder and the renderer: the renderer window shows
// the key, the screen shows the video there, and the picture follows the window,
// the aspect-ratio mode, the colour controls and the source rectangle.
#include "VideoTestSupport.h"

#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/filters/video_output/OverlayMixer.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/win/painting/Gdi.h"
#include "platform/win/loop/Gui.h"
#include "platform/win/windows/Window.h"
#include "platform/win/windows/WindowStyles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace vantaro::test {
namespace {

// The key the mixer is expected to use until a test sets another.
constexpr COLORREF kKey = RGB(16, 0, 16);

// The configuration belongs to the mixer's first input pin, so it is queried there and not on the
// filter.
ComPtr<IMixerPinConfig2> ConfigOf(IBaseFilter* mixer) {
    ComPtr<IMixerPinConfig2> config;
    PinNamed(mixer, u"Input0")->QueryInterface(IMixerPinConfig2::iid, config.PutVoid());
    return config;
}

// A host window with the renderer window as its child at (0, 0), w × h, paused.
struct OverlayPlayback : Playback {
    // The base class opens the clip and supplies the renderer and its `window`. The host here is
    // 400 × 300, so a larger w or h would be clipped.
    OverlayPlayback(int w, int h) : Playback("video.mp4") {
        host = CreateWindowEx(0, "Host", "host", WS_POPUP | WS_VISIBLE, 50, 50, 400, 300, nullptr, {});
        window->put_Owner(reinterpret_cast<OAHWND>(host));
        window->put_WindowStyle(static_cast<LONG>(WS_CHILD | WS_CLIPSIBLINGS));
        window->SetWindowPosition(0, 0, w, h);
    }
    // Playback stops first, then the renderer window leaves the host, and last the host goes.
    // Destroying the host earlier would take its child window with it.
    ~OverlayPlayback() {
        Stop();
        if (window) window->put_Owner(0);
        DestroyWindow(host);
    }
    // Grabs what the screen shows at the window's place. Reading the window's device context gives
    // its own surface instead, which holds the key.
    QImage Screen() { return GrabScreen(ScreenRectOf(hwnd)); }
    HWND host = nullptr;
};

// Compares neighbouring channels with a tolerance of 11, so rounding does not count as colour:
// (100, 111, 122) is still grey.
bool IsGrey(QRgb p) { return std::abs(qRed(p) - qGreen(p)) < 12 && std::abs(qGreen(p) - qBlue(p)) < 12; }

TEST(OverlayMixer, PinsComeInputsFirstAndUnconnectedPinsSaySo) {
    auto mixer = Create(CLSID_OverlayMixer);
    ASSERT_TRUE(mixer);
    ComPtr<IEnumPins> pins;
    mixer->EnumPins(pins.Put());
    std::vector<std::u16string> names;
    ComPtr<IPin> pin;
    while (pins->Next(1, pin.Put(), nullptr) == S_OK) {
        PIN_INFO info{};
        pin->QueryPinInfo(&info);
        // QueryPinInfo hands out a counted reference to the filter, which the caller must release.
        if (info.pFilter) info.pFilter->Release();
        names.emplace_back(info.achName);
    }
    EXPECT_EQ((std::vector<std::u16string>{u"Input0", u"Input1", u"Input2", u"Output"}), names);
    ComPtr<IPin> peer;
    EXPECT_EQ(VFW_E_NOT_CONNECTED, PinNamed(mixer.Get(), u"Input0")->ConnectedTo(peer.Put()));
    // The second class id makes the same filter.
    EXPECT_TRUE(Create(CLSID_OverlayMixer2));

    // Its output goes nowhere before the video comes in, and never to a decoder.
    auto renderer = Create(CLSID_VideoRenderer);
    // Nothing is connected to Input0 here, so the output has no video type to offer and the
    // connection must fail.
    EXPECT_TRUE(FAILED(PinNamed(mixer.Get(), u"Output")->Connect(PinNamed(renderer.Get(), u"Input").Get(), nullptr)));
}

TEST(OverlayMixer, KeyInTheRendererWindowVideoOnScreen) {
    OverlayPlayback play(320, 240);
    ASSERT_EQ(S_OK, play.InsertMixer());
    ComPtr<IPin> peer;
    EXPECT_EQ(VFW_E_NOT_CONNECTED, PinNamed(play.mixer.Get(), u"Input1")->ConnectedTo(peer.Put()));

    ComPtr<IDDrawExclModeVideo> excl;
    ASSERT_EQ(S_OK, play.mixer->QueryInterface(IDDrawExclModeVideo::iid, excl.PutVoid()));
    DWORD w = 0, h = 0, ax = 0, ay = 0;
    ASSERT_EQ(S_OK, excl->GetNativeVideoProps(&w, &h, &ax, &ay));
    EXPECT_EQ((std::vector<DWORD>{320, 240, 4, 3}), (std::vector<DWORD>{w, h, ax, ay}));
    // Filled with another key beforehand, so the check below passes only if GetColorKey really
    // writes the value.
    COLORKEY key{CK_INDEX | CK_RGB, 0, 0x000F000F, 0x000F000F};
    DWORD colour = 0;
    ConfigOf(play.mixer.Get())->GetColorKey(&key, &colour);
    EXPECT_EQ(kKey, key.HighColorValue);

    ASSERT_EQ(S_OK, play.Pause());
    HDC dc = GetDC(play.hwnd);
    EXPECT_EQ(kKey, GetPixel(dc, 100, 100)) << "the window's own surface holds the key";
    ReleaseDC(play.hwnd, dc);
    // The key alone would be one flat colour, so more than five colours mean that video has
    // arrived.
    ASSERT_TRUE(WaitUntil([&] { return DistinctColours(play.Screen()) > 5; }));
    EXPECT_EQ(0, CountColour(play.Screen(), kKey)) << "the screen shows video where the key is";

    // Another host: the picture follows the window.
    HWND other = CreateWindowEx(0, "Other", "other", WS_POPUP | WS_VISIBLE, 600, 400, 300, 200, nullptr, {});
    play.window->put_Owner(reinterpret_cast<OAHWND>(other));
    play.window->SetWindowPosition(10, 10, 182, 129);
    // The move and the repaint take time. The new width shows that the grab uses the new place,
    // and the absence of key pixels that the video covers the whole window.
    ASSERT_TRUE(WaitUntil([&] {
        QImage shot = play.Screen();
        return shot.width() == 182 && DistinctColours(shot) > 5 && CountColour(shot, kKey) == 0;
    }));
    // The window goes back to the first host before this one is destroyed, or it would be
    // destroyed along with it.
    play.window->put_Owner(reinterpret_cast<OAHWND>(play.host));
    DestroyWindow(other);
}

TEST(OverlayMixer, AspectRatioModeDecidesWhereThePictureLands) {
    OverlayPlayback play(320, 120);  // wider than 4:3
    ASSERT_EQ(S_OK, play.InsertMixer());
    ASSERT_EQ(S_OK, play.Pause());
    auto config = ConfigOf(play.mixer.Get());
    AM_ASPECT_RATIO_MODE mode{};
    config->GetAspectRatioMode(&mode);
    EXPECT_EQ(AM_ARMODE_LETTER_BOX, mode);

    // Letterbox: a 160 × 120 picture centred, black bars left and right.
    auto barsAreBlack = [&] {
        QImage shot = play.Screen();
        return CountColour(shot.copy(0, 0, 78, 120), RGB(0, 0, 0)) == 78 * 120 &&
               CountColour(shot.copy(242, 0, 78, 120), RGB(0, 0, 0)) == 78 * 120 &&
               DistinctColours(shot.copy(82, 0, 156, 120)) > 4;
    };
    EXPECT_TRUE(WaitUntil(barsAreBlack));

    ASSERT_EQ(S_OK, config->SetAspectRatioMode(AM_ARMODE_STRETCHED));
    EXPECT_TRUE(WaitUntil([&] { return DistinctColours(play.Screen().copy(0, 0, 78, 120)) > 2; }));
    const QImage stretched = play.Screen();

    ASSERT_EQ(S_OK, config->SetAspectRatioMode(AM_ARMODE_CROP));
    EXPECT_TRUE(WaitUntil([&] { return play.Screen() != stretched; }));
    EXPECT_GT(DistinctColours(play.Screen().copy(0, 0, 78, 120)), 2) << "crop fills the whole window";
    EXPECT_EQ(E_INVALIDARG, config->SetAspectRatioMode(static_cast<AM_ASPECT_RATIO_MODE>(7)));

    // Back to letterbox in the same frame, which still holds the cropped picture: both
    // bars are black again, not only where a new frame's memory is black anyway.
    ASSERT_EQ(S_OK, config->SetAspectRatioMode(AM_ARMODE_LETTER_BOX));
    EXPECT_TRUE(WaitUntil(barsAreBlack));
}

// The paused picture once two looks 100 ms apart agree: a coalesced repaint may
// still be on its way when the first colours show.
QImage SteadyScreen(OverlayPlayback& play) {
    // Each try waits 100 ms and compares with the look before it. If no two looks agree before
    // WaitUntil gives up, the latest one is returned.
    QImage last = play.Screen();
    WaitUntil([&] {
        Settle(100);
        QImage now = play.Screen();
        bool same = now == last;
        last = now;
        return same;
    });
    return last;
}

int ColouredSamples(const QImage& image) {
    int coloured = 0;
    // Looks at every fourth pixel in both directions, so a 320 × 240 picture costs 80 × 60 = 4800
    // reads.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) coloured += IsGrey(image.pixel(x, y)) ? 0 : 1;
    return coloured;
}

TEST(OverlayMixer, ColourControlsChangePixelsAndNeutralLeavesThem) {
    OverlayPlayback play(320, 240);
    ASSERT_EQ(S_OK, play.InsertMixer());
    ASSERT_EQ(S_OK, play.Pause());
    auto config = ConfigOf(play.mixer.Get());
    ASSERT_TRUE(WaitUntil([&] { return DistinctColours(play.Screen()) > 5; }));
    // This shot is compared pixel for pixel further down, so it must be taken after the last
    // pending repaint.
    const QImage original = SteadyScreen(play);

    DDCOLORCONTROL cc{};
    ASSERT_EQ(S_OK, config->GetOverlaySurfaceColorControls(&cc));
    // Seven low bits are set, one for each of the seven values checked next.
    EXPECT_EQ(0x7Fu, cc.dwFlags) << "every control, sharpness too";
    EXPECT_EQ((std::vector<LONG>{750, 10000, 0, 10000, 5, 1, 1}),
              (std::vector<LONG>{cc.lBrightness, cc.lContrast, cc.lHue, cc.lSaturation, cc.lSharpness, cc.lGamma,
                                 cc.lColorEnable}));

    // The flags tell the mixer which fields of the structure to apply.
    cc.dwFlags = 0x7F;
    // With colour switched off the picture must turn grey, so no sampled pixel may still be
    // coloured.
    cc.lColorEnable = 0;
    ASSERT_EQ(S_OK, config->SetOverlaySurfaceColorControls(&cc));
    EXPECT_TRUE(WaitUntil([&] { return ColouredSamples(play.Screen()) == 0; }))
        << ColouredSamples(play.Screen()) << " sampled pixels still coloured";

    cc.lColorEnable = 1;  // neutral again: the very same pixels
    ASSERT_EQ(S_OK, config->SetOverlaySurfaceColorControls(&cc));
    EXPECT_TRUE(WaitUntil([&] { return play.Screen() == original; }));

    // One above the top of the range, 10000: the call must refuse it.
    cc.lBrightness = 10001;
    EXPECT_EQ(E_INVALIDARG, config->SetOverlaySurfaceColorControls(&cc));
}

TEST(OverlayMixer, SourceRectangleZoomsTheOverlay) {
    OverlayPlayback play(320, 240);
    ASSERT_EQ(S_OK, play.InsertMixer());
    ASSERT_EQ(S_OK, play.Pause());
    ASSERT_TRUE(WaitUntil([&] { return DistinctColours(play.Screen()) > 5; }));
    const QImage full = play.Screen();
    ComPtr<IBasicVideo2> video;
    ASSERT_EQ(S_OK, play.renderer->QueryInterface(IBasicVideo2::iid, video.PutVoid()));
    // The rectangle is the middle of the 320 × 240 picture at half its width and height, so the
    // same window shows it at twice the size. It is set on the renderer, and the mixer has to
    // follow.
    ASSERT_EQ(S_OK, video->SetSourcePosition(80, 60, 160, 120));
    EXPECT_TRUE(WaitUntil([&] { return play.Screen() != full; }));
}

// Records the last key and width for the test to poll, and accepts overlay updates without keeping
// them. The fields have no lock, which relies on the calls coming on the GUI thread, where the
// test itself runs.
struct Callback : ComObject<IDDrawExclModeVideoCallback> {
    HRESULT OnUpdateOverlay(BOOL, DWORD, BOOL, const RECT*, const RECT*, BOOL, const RECT*, const RECT*) override {
        return S_OK;
    }
    HRESULT OnUpdateColorKey(const COLORKEY* key, DWORD) override {
        lastKey = key->HighColorValue;
        // The thread has to be noted inside the call, since the test can't find it out later.
        onGui = IsGuiThread();
        return S_OK;
    }
    HRESULT OnUpdateSize(DWORD w, DWORD, DWORD, DWORD) override {
        width = w;
        return S_OK;
    }
    COLORREF lastKey = 0;
    bool onGui = false;
    DWORD width = 0;
};

TEST(OverlayMixer, ReportsKeyAndSizeOnTheGuiThread) {
    OverlayPlayback play(320, 240);
    auto callback = MakeCom<Callback>();
    ComPtr<IDDrawExclModeVideo> excl;
    ASSERT_EQ(S_OK, play.InsertMixer());
    ASSERT_EQ(S_OK, play.mixer->QueryInterface(IDDrawExclModeVideo::iid, excl.PutVoid()));
    ASSERT_EQ(S_OK, excl->SetCallbackInterface(callback.Get(), 0));
    // The width arrives without playback having started: registering the callback on a connected
    // mixer is enough.
    EXPECT_TRUE(WaitUntil([&] { return callback->width == 320; }));

    COLORKEY key{CK_RGB, 0, RGB(1, 2, 3), RGB(1, 2, 3)};
    // Sets the key from a second thread, so a callback made directly from SetColorKey would leave
    // `onGui` false. The join blocks the GUI thread, so SetColorKey must return without waiting
    // for that thread.
    std::thread([&] { ConfigOf(play.mixer.Get())->SetColorKey(&key); }).join();
    ASSERT_TRUE(WaitUntil([&] { return callback->lastKey == RGB(1, 2, 3); }));
    EXPECT_TRUE(callback->onGui);
    ASSERT_EQ(S_OK, play.Pause());
    // The new key reaches the renderer window with a later repaint, so its surface is polled.
    EXPECT_TRUE(WaitUntil([&] {
        HDC dc = GetDC(play.hwnd);
        COLORREF c = GetPixel(dc, 5, 5);
        ReleaseDC(play.hwnd, dc);
        return c == RGB(1, 2, 3);
    })) << "the renderer window repaints in the new key";
    // `play` is declared before `callback` and outlives it, so the callback is taken out before
    // the test ends.
    EXPECT_EQ(S_OK, excl->SetCallbackInterface(nullptr, 0));
}

// Without a clock the renderer passes over most pictures; the mixer must let each go at
// once instead of keeping the decoded pictures it will never mix (at 2160p each is
// 12 MB), while the last one still reaches the screen (VideoRendererTest).
TEST(OverlayMixer, WithoutClockPicturesPassedOverAreLetGo) {
    Playback play("ends_red.mp4");  // 110 pictures
    ASSERT_EQ(S_OK, play.InsertMixer());
    // The two counters read below belong to the concrete class, so the test needs it and not the
    // COM interface.
    auto* mixer = dynamic_cast<OverlayMixer*>(play.mixer.Get());
    ASSERT_NE(nullptr, mixer);
    // The clock is removed before Run, so that the whole clip plays without one.
    play.SetNoClock();
    ASSERT_EQ(S_OK, play.Run());
    std::size_t most = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            // Keeps the highest count seen at any poll, for up to 20 seconds or until the clip
            // completes.
            most = std::max(most, mixer->PicturesWaiting());
            return play.sink->Has(EC_COMPLETE);
        },
        20000));
    // What is in flight: the output queue, the renderer's current and last ones.
    EXPECT_LE(most, 6u);
    // Shows that pictures really were passed over. Without that the limit above would prove
    // nothing.
    EXPECT_GT(mixer->FramesSkipped(), 0u);
}

}  // namespace
}  // namespace vantaro::test
