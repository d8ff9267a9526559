// The DVD in the player's video control: RenderDVD in DVD mode puts the picture in
// the control (the DVD builder uses the control's renderer), and the picture goes
// on showing after the control moves to another host while it plays.
#include "DvdTestSupport.h"

#include "../support/ScreenTestSupport.h"

#include "media/Vantaro.h"
#include "platform/vcl/Form.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vantaro::test {
namespace {

bool Reddish(COLORREF c) {
    const int r = c & 0xFF, g = c >> 8 & 0xFF, b = c >> 16 & 0xFF;
    return r > 180 && g < 80 && b < 80;
}

TEST(DvdInControl, TheTitleShowsInTheControlAndAfterAMoveToAnotherHost) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(60, 60, 420, 320);
    auto* window = new TDSVideoWindowEx2(form.get());
    window->SetName("VideoWindow");
    window->SetParent(form.get());
    window->SetBounds(10, 10, 182, 129);
    auto graph = std::make_unique<TFilterGraph>(nullptr);
    graph->SetGraphMode(gmDVD);
    window->SetFilterGraph(graph.get());
    graph->SetActive(true);
    form->Show();
    ASSERT_TRUE(WaitPainted(window->Handle()));

    AM_DVD_RENDERSTATUS status;
    HRESULT hr = graph->RenderDVD(status, Utf16(FixturePath("dvd")), 0);
    ASSERT_TRUE(hr == S_OK || hr == S_FALSE) << std::hex << hr;
    ASSERT_TRUE(graph->Play());
    auto centre = [&] {
        TPoint p = window->ClientToScreen(Point(window->Width() / 2, window->Height() / 2));
        return ScreenPixel(p.x, p.y);
    };
    EXPECT_TRUE(WaitUntil([&] { return Reddish(centre()); }, 10000)) << std::hex << centre();
    EXPECT_TRUE(window->OverlayActive()) << "the DVD picture takes the overlay path like a file's";

    TForm other(nullptr);
    other.SetBounds(500, 60, 320, 240);
    other.Show();
    window->SetParent(&other);
    window->SetBounds(0, 0, 320, 240);
    window->RefreshVideoWindow();
    EXPECT_TRUE(WaitUntil([&] { return Reddish(centre()); }, 5000)) << std::hex << centre();
    EXPECT_EQ(graph->GetState(), gsPlaying);

    window->SetParent(form.get());
    window->RefreshVideoWindow();
    graph->Stop();
    graph.reset();
    form.reset();
}

}  // namespace
}  // namespace vantaro::test
