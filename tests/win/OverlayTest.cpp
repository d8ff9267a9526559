// The colour-key compositor on real screen pixels: exactly the key pixels show video.
#include "platform/win/handles/Messages.h"
#include "platform/win/painting/Gdi.h"
#include "platform/win/pixels/KeyReplace.h"
#include "platform/win/overlay/OverlaySurface.h"
#include "platform/win/painting/DirectPaint.h"
#include "platform/win/pixels/ServerPixels.h"
#include "platform/win/windows/Window.h"
#include "platform/win/windows/WindowPlacement.h"
#include "platform/win/windows/WindowStyles.h"
#include "tests/support/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>

namespace vantaro {
namespace {

// Checks what the colour-key compositor puts on the screen by comparing grabbed pixels with frames
// that can be computed again. The fixture paints one half of a window in the key colour and the
// other in grey, then lays an OverlaySurface over the window's rectangle. Tests hand over finished
// frames or draw them in place, some from a second thread, and wait for the screen because
// composing happens after the call. The last test builds its own larger window that paints
// directly, with a child over the picture.
constexpr int kLeft = 60, kTop = 300, kWidth = 200, kHeight = 100;
constexpr COLORREF kKey = RGB(16, 0, 16);
constexpr COLORREF kOther = RGB(90, 90, 90);

// Gives an opaque pixel that depends on its position, so a shifted or mixed-up picture is noticed.
// Red is 3x + salt, green 2y and blue x + y + 7, each cut to 8 bits: (10, 10) gives 30, 20 and 27,
// or 0xFF1E141B. The salt changes red alone and tells one frame of a stream from the next.
std::uint32_t VideoPixel(int x, int y, int salt = 0) {
    return 0xFF000000u | (static_cast<std::uint32_t>((x * 3 + salt) & 0xFF) << 16) |
           (static_cast<std::uint32_t>(y * 2 & 0xFF) << 8) | static_cast<std::uint32_t>((x + y + 7) & 0xFF);
}

// Rows follow each other without padding, so pixel (1, 2) of a frame 200 wide is at index 2 * 200
// + 1 = 401.
OverlayFrame MakeFrame(int width, int height, int salt = 0) {
    OverlayFrame frame{width, height, {}};
    frame.pixels.resize(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) frame.pixels[static_cast<std::size_t>(y * width + x)] = VideoPixel(x, y, salt);
    return frame;
}

class Overlay : public testing::Test {
protected:
    void SetUp() override {
        window = CreateWindowEx(0, "KeyHost", "", WS_POPUP | WS_VISIBLE, kLeft, kTop, kWidth, kHeight, nullptr, nullptr);
        ASSERT_TRUE(test::WaitPainted(window));
        HDC dc = GetDC(window);
        // FillRect leaves out the right and bottom edges, so the key takes columns 0 to 99 and the
        // grey 100 to 199, without overlap.
        Fill(dc, RECT{0, 0, kWidth / 2, kHeight}, kKey);
        Fill(dc, RECT{kWidth / 2, 0, kWidth, kHeight}, kOther);
        ReleaseDC(window, dc);
        surface = std::make_unique<OverlaySurface>();
        surface->SetColorKey(kKey);
        // The destination is in screen coordinates: here (60, 300) to (260, 400), the whole
        // window.
        RECT destination{};
        GetWindowRect(window, &destination);
        surface->SetDestination(destination);
    }
    void TearDown() override {
        surface.reset();
        DestroyWindow(window);
    }

    static void Fill(HDC dc, RECT area, COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &area, brush);
        DeleteObject(brush);
    }
    // Grabs just the window's rectangle, so a pixel has the same coordinates in the image as in a
    // frame laid over the window.
    static QImage Screen() { return test::GrabScreen(RECT{kLeft, kTop, kLeft + kWidth, kTop + kHeight}); }

    HWND window{};
    std::unique_ptr<OverlaySurface> surface;
};

TEST_F(Overlay, ExactlyTheKeyPixelsShowTheFrame) {
    surface->SetFrame(MakeFrame(kWidth, kHeight));
    ASSERT_TRUE(test::WaitUntil([] { return Screen().pixel(0, 0) == VideoPixel(0, 0); }));
    test::Settle(50);

    // A single grab serves for all 20,000 pixels, so they come from one moment; the pause before
    // it lets the rest of the picture follow the first pixel.
    QImage shown = Screen();
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            QRgb expected = x < kWidth / 2 ? VideoPixel(x, y) : Rgb32FromColorRef(kOther);
            // Every mismatch is counted, but only the first five are reported, which keeps a
            // wholly wrong picture from flooding the log.
            if (shown.pixel(x, y) != expected && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << std::hex << " shows " << shown.pixel(x, y)
                              << " expected " << expected;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(Overlay, HidingClearingOrDestroyingTheSurfaceShowsTheKeyAgain) {
    surface->SetFrame(MakeFrame(kWidth, kHeight));
    ASSERT_TRUE(test::WaitUntil([] { return Screen().pixel(10, 10) == VideoPixel(10, 10); }));

    // Each step starts from the opposite picture, so no wait can succeed on what was already
    // there. Showing the surface again needs no new frame, whereas after ClearFrame the test
    // supplies one.
    surface->SetVisible(false);
    EXPECT_TRUE(test::WaitUntil([] { return Screen().pixel(10, 10) == Rgb32FromColorRef(kKey); }));
    surface->SetVisible(true);
    EXPECT_TRUE(test::WaitUntil([] { return Screen().pixel(10, 10) == VideoPixel(10, 10); }));
    surface->ClearFrame();
    EXPECT_TRUE(test::WaitUntil([] { return Screen().pixel(10, 10) == Rgb32FromColorRef(kKey); }));
    surface->SetFrame(MakeFrame(kWidth, kHeight));
    EXPECT_TRUE(test::WaitUntil([] { return Screen().pixel(10, 10) == VideoPixel(10, 10); }));
    surface.reset();
    EXPECT_TRUE(test::WaitUntil([] { return Screen().pixel(10, 10) == Rgb32FromColorRef(kKey); }));
}

TEST_F(Overlay, AFrameOfAnotherSizeIsScaledToTheDestination) {
    // All four pixels have one colour, so the result does not depend on how scaling blends
    // neighbours. The two corners checked, (0, 0) and (99, 99), show that it fills the key half.
    OverlayFrame small{2, 2, OverlayFrame::Pixels(4, 0xFF20C040u)};
    surface->SetFrame(std::move(small));
    EXPECT_TRUE(test::WaitUntil([] {
        QImage s = Screen();
        return s.pixel(0, 0) == 0xFF20C040u && s.pixel(kWidth / 2 - 1, kHeight - 1) == 0xFF20C040u;
    }));
    // The scaled frame reaches over this column too, but the pixel is not the key colour and stays
    // grey.
    EXPECT_EQ(Screen().pixel(kWidth / 2, 0), Rgb32FromColorRef(kOther));
}

TEST_F(Overlay, FramesFromAStreamingThreadCoalesceAndTheLastOneShows) {
    constexpr int kFrames = 120;
    std::thread producer([&] {
        for (int i = 0; i < kFrames; ++i) {
            OverlayFrame frame = MakeFrame(kWidth, kHeight, i);
            // The last argument is the length of a row in bytes: 200 pixels of 4 bytes make 800.
            surface->SetFrame(frame.pixels.data(), frame.width, frame.height, frame.width * 4);
        }
    });
    // This thread waits here without handling events, so frames gather and are shown together
    // later. That is why all 120 count as received but fewer repaints are expected.
    producer.join();
    // The last frame has salt 119, so red at (3, 3) is 9 + 119 = 128; an earlier frame would show
    // a smaller value.
    EXPECT_TRUE(test::WaitUntil([] { return Screen().pixel(3, 3) == VideoPixel(3, 3, kFrames - 1); }));
    EXPECT_EQ(surface->FramesReceived(), static_cast<std::uint64_t>(kFrames));
    EXPECT_LT(surface->RepaintsDone(), static_cast<std::uint64_t>(kFrames));
}

TEST_F(Overlay, FramesDrawnInPlaceFromAStreamingThreadUseOneFrameAndTheLastOneShows) {
    constexpr int kFrames = 60;
    std::set<const std::uint32_t*> memory;
    std::thread producer([&] {
        for (int i = 0; i < kFrames; ++i) {
            // The callback writes pixels without setting a size, so it relies on DrawFrame to hand
            // it a frame with room for 200 x 100.
            ASSERT_TRUE(surface->DrawFrame(kWidth, kHeight, [i](OverlayFrame& frame) {
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x)
                        frame.pixels[static_cast<std::size_t>(y * kWidth + x)] = VideoPixel(x, y, i);
                return true;
            }));
            // Collects the address of the pixels after each frame; a single address at the end
            // proves that the memory was reused. The set needs no lock, since the main thread
            // reads it only after join().
            memory.insert(surface->Read().frame->pixels.data());
            if (i % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let repaints read it
        }
    });
    // The GUI thread keeps composing meanwhile.
    test::WaitUntil([&] { return surface->FramesReceived() == static_cast<std::uint64_t>(kFrames); });
    producer.join();
    EXPECT_TRUE(test::WaitUntil([] { return Screen().pixel(3, 3) == VideoPixel(3, 3, kFrames - 1); }));
    EXPECT_EQ(memory.size(), 1u);
    // A new size takes a frame of that size: the destination moves with it at once.
    const RECT moved{kLeft, kTop, kLeft + kWidth / 2, kTop + kHeight / 2};
    // The new rectangle and a frame of its size, 100 x 50, are given in one call, so the picture
    // need not be scaled from the old size in between.
    surface->SetDestination(moved, [](OverlayFrame& frame) {
        frame.width = kWidth / 2;
        frame.height = kHeight / 2;
        frame.pixels.assign(static_cast<std::size_t>(frame.width * frame.height), 0xFF3060A0u);
        return true;
    });
    // (99, 49) is the last pixel inside the smaller destination; the one just below it, (99, 50),
    // must have gone back to the key.
    EXPECT_TRUE(test::WaitUntil([] { return Screen().pixel(kWidth / 2 - 1, kHeight / 2 - 1) == 0xFF3060A0u; }));
    EXPECT_EQ(Screen().pixel(kWidth / 2 - 1, kHeight / 2), Rgb32FromColorRef(kKey));
}

TEST_F(Overlay, FollowsTheDestinationWhenTheWindowMoves) {
    surface->SetFrame(MakeFrame(kWidth, kHeight));
    ASSERT_TRUE(test::WaitUntil([] { return Screen().pixel(0, 0) == VideoPixel(0, 0); }));
    // Only the left half of the destination now lies over the key area.
    surface->SetDestination(RECT{kLeft + 50, kTop, kLeft + 50 + kWidth, kTop + kHeight});
    // Moving the destination by 50 moves the frame with it: column 50 shows frame column 0 and
    // column 99 shows 49, while column 49 is uncovered and shows the key again. The frame is not
    // handed over a second time.
    EXPECT_TRUE(test::WaitUntil([] {
        QImage s = Screen();
        return s.pixel(49, 5) == Rgb32FromColorRef(kKey) && s.pixel(50, 5) == VideoPixel(0, 5) &&
               s.pixel(99, 5) == VideoPixel(49, 5);
    }));
}

// A window that paints straight onto the screen and shows the key where the picture
// goes: the overlay's frame is put from the memory the server reads, pixel for pixel,
// while a streaming thread draws each next frame into it in place; a window of ours
// over the picture keeps its own pixels.
TEST(OverlayPaintingDirectly, EachFrameShowsExactlyAroundTheWindowsOverIt) {
    static constexpr int left = 300, top = 420, width = 400, height = 200;  // large enough for server memory
    constexpr RECT above{20, 30, 120, 90};                             // a child window over the picture
    // Erasing nothing, as the video window does while it shows video: its picture is
    // its fills alone.
    HWND host = CreateWindowEx(0, "KeyHost", "", WS_POPUP | WS_VISIBLE, left, top, width, height, nullptr,
                               [](HWND w, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
                                   return msg == WM_ERASEBKGND ? 1 : DefWindowProc(w, msg, wp, lp);
                               });
    ASSERT_TRUE(SetPaintsDirectly(host, true));
    ASSERT_TRUE(test::WaitPainted(host));
    auto fill = [](HWND window, RECT area, COLORREF colour) {
        HDC dc = GetDC(window);
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &area, brush);
        DeleteObject(brush);
        ReleaseDC(window, dc);
    };
    // The key first, as the video window paints it: a window of solid fills.
    fill(host, RECT{0, 0, width, height}, kKey);
    // The child is 100 x 60 pixels at (20, 30). It is filled with grey rather than the key, so any
    // video pixel inside it is a mistake.
    HWND child = CreateWindowEx(0, "KeyHost", "", WS_CHILD | WS_VISIBLE, above.left, above.top,
                                above.right - above.left, above.bottom - above.top, host, nullptr);
    ASSERT_TRUE(test::WaitPainted(child));
    fill(child, RECT{0, 0, above.right - above.left, above.bottom - above.top}, kOther);
    auto surface = std::make_unique<OverlaySurface>();
    surface->SetColorKey(kKey);
    surface->SetDestination(RECT{left, top, left + width, top + height});

    constexpr int kFrames = 30;
    std::thread producer([&] {
        for (int i = 0; i < kFrames; ++i) {
            surface->DrawFrame(width, height, [i](OverlayFrame& frame) {
                // Room is made only when the size differs. Later frames keep the same pixels,
                // which is what lets them be drawn in place.
                if (frame.width != width || frame.height != height) {
                    frame.width = width;
                    frame.height = height;
                    frame.pixels = OverlayFrame::Pixels(static_cast<std::size_t>(width * height));
                }
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        frame.pixels[static_cast<std::size_t>(y * width + x)] = VideoPixel(x, y, i);
                return true;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    test::WaitUntil([&] { return surface->FramesReceived() == static_cast<std::uint64_t>(kFrames); });
    producer.join();
    // The picture could look right even if it took another route to the screen, so the memory
    // itself is checked too.
    EXPECT_TRUE(IsServerPixels(surface->Read().frame->pixels.data()));
    const RECT area{left, top, left + width, top + height};
    // The last frame has salt 29, so red in the corner (399, 199) is (1197 + 29) & 0xFF = 202. The
    // corner lies outside the child and so must show video.
    ASSERT_TRUE(test::WaitUntil([&] { return test::GrabScreen(area).pixel(width - 1, height - 1) ==
                                             VideoPixel(width - 1, height - 1, kFrames - 1); }));
    test::Settle(50);
    const QImage shown = test::GrabScreen(area);
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The right and bottom edges are exclusive: columns 20 to 119 and rows 30 to 89 belong
            // to the child.
            const bool covered = x >= above.left && x < above.right && y >= above.top && y < above.bottom;
            const QRgb expected = covered ? Rgb32FromColorRef(kOther) : VideoPixel(x, y, kFrames - 1);
            if (shown.pixel(x, y) != expected && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << std::hex << " shows " << shown.pixel(x, y)
                              << " expected " << expected;
        }
    EXPECT_EQ(wrong, 0);
    surface.reset();
    DestroyWindow(host);
}

}  // namespace
}  // namespace vantaro
