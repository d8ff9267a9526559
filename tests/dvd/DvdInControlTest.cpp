// The DVD in the player's video control: RenderDVD in DVD mode puts the picture in
// the control (the control moves the DVD builder's streams onto its own renderer),
// and the picture, its sub-picture, its captions and the menu's button highlight
// show there and go on showing after the control moves to another host.
#include "DvdTestSupport.h"

#include "../support/ScreenTestSupport.h"

#include "media/Vantaro.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/vcl/Form.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vantaro::test {
namespace {

bool Near(COLORREF c, int r, int g, int b) {
    return std::abs(int(c & 0xFF) - r) < 70 && std::abs(int(c >> 8 & 0xFF) - g) < 70 &&
           std::abs(int(c >> 16 & 0xFF) - b) < 70;
}
bool Reddish(COLORREF c) { return Near(c, 255, 0, 0); }
bool Yellow(COLORREF c) { return Near(c, 255, 255, 0); }
bool White(COLORREF c) { return Near(c, 255, 255, 255); }

// A DVD rendered into a video control in the main form's slot.
class DvdInControl : public ::testing::Test {
protected:
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TDSVideoWindowEx2* window = nullptr;
    std::unique_ptr<TFilterGraph> graph = std::make_unique<TFilterGraph>(nullptr);
    std::unique_ptr<TForm> other;
    AM_DVD_RENDERSTATUS status{};

    void SetUp() override {
        form->SetBounds(60, 60, 420, 320);
        window = new TDSVideoWindowEx2(form.get());
        window->SetName("VideoWindow");
        window->SetParent(form.get());
        window->SetBounds(10, 10, 182, 129);
        graph->SetGraphMode(gmDVD);
        window->SetFilterGraph(graph.get());
        graph->SetActive(true);
        form->Show();
        ASSERT_TRUE(WaitPainted(window->Handle()));
        HRESULT hr = graph->RenderDVD(status, Utf16(FixturePath("dvd")), 0);
        ASSERT_TRUE(hr == S_OK || hr == S_FALSE) << std::hex << hr;
    }
    void TearDown() override {
        window->SetParent(form.get());
        window->RefreshVideoWindow();
        graph->Stop();
        graph.reset();
        other.reset();
        form.reset();
    }
    ComPtr<IDvdControl2> Dvd() {
        ComPtr<IDvdControl2> dvd;
        graph->QueryInterface(IDvdControl2::iid, dvd.PutVoid());
        return dvd;
    }
    // The screen pixel at a place of the 352x288 frame (4:3), fitted into the control.
    COLORREF FramePixel(int x, int y) {
        const int w = window->Width(), h = window->Height();
        const int pw = std::min(w, h * 4 / 3), ph = std::min(h, w * 3 / 4);
        TPoint p = window->ClientToScreen(Point((w - pw) / 2 + x * pw / 352, (h - ph) / 2 + y * ph / 288));
        return ScreenPixel(p.x, p.y);
    }
    // Moves the control into another form, as the player does for its video window.
    void MoveToOtherHost() {
        other = std::make_unique<TForm>(nullptr);
        other->SetBounds(500, 60, 400, 320);  // room for the whole picture
        other->Show();
        window->SetParent(other.get());
        window->SetBounds(0, 0, 320, 240);
        window->RefreshVideoWindow();
    }
};

TEST_F(DvdInControl, TheTitleAndItsSubpictureShowInTheControlAndAfterAMoveToAnotherHost) {
    ComPtr<IDvdControl2> dvd = Dvd();
    ASSERT_TRUE(dvd);
    ASSERT_TRUE(graph->Play());
    ASSERT_EQ(dvd->SetSubpictureState(TRUE, 0, nullptr), S_OK);
    // Title 1 is red; the sub-picture is a yellow bar low in the middle.
    auto centre = [&] { return FramePixel(176, 144); };
    auto bar = [&] { return FramePixel(176, 240); };
    EXPECT_TRUE(WaitUntil([&] { return Reddish(centre()); }, 10000)) << std::hex << centre();
    EXPECT_TRUE(WaitUntil([&] { return Yellow(bar()); }, 5000)) << std::hex << bar();
    EXPECT_TRUE(window->OverlayActive()) << "the DVD picture takes the overlay path like a file's";

    MoveToOtherHost();
    EXPECT_TRUE(WaitUntil([&] { return Reddish(centre()) && Yellow(bar()); }, 3000))
        << std::hex << centre() << " " << bar();
    EXPECT_EQ(graph->GetState(), gsPlaying);
    // Hidden again, the bar goes while the title plays on.
    ASSERT_EQ(dvd->SetSubpictureState(FALSE, 0, nullptr), S_OK);
    EXPECT_TRUE(WaitUntil([&] { return Reddish(bar()); }, 3000)) << std::hex << bar();
}

// Title 2 carries the caption "HELLO" in its pictures: white text on a black box
// over the blue picture.
TEST_F(DvdInControl, TheTitlesCaptionsShowInTheControl) {
    EXPECT_FALSE(status.bNoLine21In);
    EXPECT_FALSE(status.bNoLine21Out);
    ComPtr<IDvdControl2> dvd = Dvd();
    ASSERT_TRUE(dvd);
    ASSERT_TRUE(graph->Play());
    ASSERT_EQ(dvd->PlayTitle(2, 0, nullptr), S_OK);
    auto blue = [](COLORREF c) { return Near(c, 0, 0, 255); };
    ASSERT_TRUE(WaitUntil([&] { return blue(FramePixel(176, 20)); }, 10000)) << std::hex << FramePixel(176, 20);
    // Counts the caption's pixels: white (the text) and black (its box) in the picture.
    auto caption = [&] {
        TPoint p = window->ClientToScreen(Point(0, 0));
        QImage shot = GrabScreen(RECT{p.x + 6, p.y, p.x + window->Width() - 6, p.y + window->Height()});
        int white = 0, black = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb c = shot.pixel(x, y);
                white += qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200;
                black += qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40;
            }
        return std::pair{white, black};
    };
    EXPECT_TRUE(WaitUntil([&] { return caption().first > 10 && caption().second > 50; }, 3000))
        << caption().first << " white, " << caption().second << " black";
    MoveToOtherHost();
    EXPECT_TRUE(WaitUntil([&] { return caption().first > 30 && caption().second > 150; }, 3000))
        << caption().first << " white, " << caption().second << " black";
}

TEST_F(DvdInControl, TheSelectedButtonsHighlightShowsAndFollowsTheSelection) {
    ComPtr<IDvdControl2> dvd = Dvd();
    ASSERT_TRUE(dvd);
    ASSERT_TRUE(graph->Play());
    ASSERT_TRUE(WaitUntil([&] { return Reddish(FramePixel(176, 144)); }, 10000));
    ComPtr<IDvdCmd> cmd;
    ASSERT_EQ(dvd->ShowMenu(DVD_MENU_Title, 0, cmd.Put()), S_OK);
    if (cmd) cmd->WaitForEnd();
    // The menu: left button (40..160, 120..168) selected and yellow, the right one white.
    auto left = [&] { return FramePixel(100, 144); };
    auto right = [&] { return FramePixel(252, 144); };
    EXPECT_TRUE(WaitUntil([&] { return Yellow(left()) && White(right()); }, 10000))
        << std::hex << left() << " " << right();
    ASSERT_EQ(dvd->SelectRelativeButton(DVD_Relative_Right), S_OK);
    EXPECT_TRUE(WaitUntil([&] { return White(left()) && Yellow(right()); }, 3000))
        << std::hex << left() << " " << right();

    MoveToOtherHost();
    ASSERT_EQ(dvd->SelectButton(1), S_OK);
    EXPECT_TRUE(WaitUntil([&] { return Yellow(left()) && White(right()); }, 3000))
        << std::hex << left() << " " << right();
}

}  // namespace
}  // namespace vantaro::test
