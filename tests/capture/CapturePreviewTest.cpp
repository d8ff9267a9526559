// A TFilterGraph in gmCapture showing the screen of a second X server, painted
// with four known colours, in an attached video window: in place (the overlay
// path), full screen and moved to another host, read back from the screen's pixels.
#include "SecondScreen.h"

#include "media/Vantaro.h"
#include "platform/dshow/devices/DeviceMoniker.h"
#include "platform/dshow/interfaces/BuilderInterfaces.h"
#include "platform/dshow/interfaces/CaptureInterfaces.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/vcl/Form.h"
#include "platform/win/painting/Gdi.h"
#include "tests/support/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace vantaro::test {
namespace {

bool Near(COLORREF c, unsigned rgb) {
    auto close = [](int a, int b) { return std::abs(a - b) < 40; };
    return close(GetRValue(c), static_cast<int>(rgb >> 16 & 0xFF)) &&
           close(GetGValue(c), static_cast<int>(rgb >> 8 & 0xFF)) && close(GetBValue(c), static_cast<int>(rgb & 0xFF));
}

class CapturePreview : public ::testing::Test {
protected:
    SecondScreen screen{320, 240};
    std::unique_ptr<TForm> form;
    TDSVideoWindowEx2* window = nullptr;  // owned by the form
    std::unique_ptr<TFilterGraph> graph;
    ComPtr<IGraphBuilder> builder;
    ComPtr<ICaptureGraphBuilder2> capture;

    void SetUp() override {
        ASSERT_TRUE(screen.Started());
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 300);
        window = new TDSVideoWindowEx2(form.get());
        window->SetName("VideoWindow");
        window->SetParent(form.get());
        window->SetAlign(alClient);
        graph = std::make_unique<TFilterGraph>(nullptr);
        graph->SetGraphMode(gmCapture);
        window->SetFilterGraph(graph.get());
        graph->SetActive(true);
        graph->QueryInterface(IGraphBuilder::iid, builder.PutVoid());
        graph->QueryInterface(ICaptureGraphBuilder2::iid, capture.PutVoid());
        ASSERT_TRUE(builder && capture) << "gmCapture answers the capture builder";
    }
    void TearDown() override {
        builder = nullptr;
        capture = nullptr;
        if (graph) {
            graph->Stop();
            graph->ClearGraph();
            graph.reset();
        }
        form.reset();
    }

    // The colour at a fraction of the picture the control shows.
    COLORREF At(double fx, double fy) {
        const RECT r = window->VideoRect();
        TPoint p = window->ClientToScreen(Point(r.left + static_cast<int>((r.right - r.left) * fx),
                                                r.top + static_cast<int>((r.bottom - r.top) * fy)));
        return ScreenPixel(p.x, p.y);
    }
    bool ShowsQuadrants() {
        return Near(At(0.25, 0.25), SecondScreen::kQuadrants[0]) && Near(At(0.75, 0.25), SecondScreen::kQuadrants[1]) &&
               Near(At(0.25, 0.75), SecondScreen::kQuadrants[2]) && Near(At(0.75, 0.75), SecondScreen::kQuadrants[3]);
    }
    std::string Seen() {
        char text[64];
        std::snprintf(text, sizeof text, "%06x %06x %06x %06x", At(0.25, 0.25), At(0.75, 0.25), At(0.25, 0.75),
                      At(0.75, 0.75));
        return text;
    }
};

TEST_F(CapturePreview, ShowsTheCapturedScreenInTheControlFullScreenAndInAnotherHost) {
    ComPtr<IMoniker> moniker;
    ASSERT_EQ(CreateDeviceMoniker(CLSID_VideoInputDeviceCategory, screen.DevicePath().c_str(), moniker.Put()), S_OK);
    ComPtr<IBaseFilter> source;
    ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IBaseFilter::iid, source.PutVoid()), S_OK);
    ASSERT_EQ(builder->AddFilter(source.Get(), u"Screen"), S_OK);
    // Intelligent connect takes the device's stream to the control's renderer.
    ASSERT_EQ(capture->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, source.Get(), nullptr, nullptr),
              VFW_S_NOPREVIEWPIN);

    form->Show();
    ASSERT_TRUE(WaitPainted(window->Handle()));
    ASSERT_TRUE(graph->Play());
    EXPECT_TRUE(window->OverlayActive()) << "playing builds the overlay path";
    EXPECT_TRUE(WaitUntil([&] { return ShowsQuadrants(); }, 10000)) << Seen();

    // Full screen and back: the picture follows the control.
    window->StartFullScreen();
    EXPECT_GT(window->VideoRect().right - window->VideoRect().left, 400);
    EXPECT_TRUE(WaitUntil([&] { return ShowsQuadrants(); }, 10000)) << "full screen " << Seen();
    window->NormalPlayback();
    EXPECT_TRUE(WaitUntil([&] { return ShowsQuadrants(); }, 10000)) << "back in the form " << Seen();

    // Moved to another host window, elsewhere on the screen.
    TForm other(nullptr);
    other.SetBounds(500, 200, 320, 240);
    other.Show();
    window->SetParent(&other);
    window->RefreshVideoWindow();
    EXPECT_TRUE(WaitUntil([&] { return ShowsQuadrants(); }, 10000)) << "in another host " << Seen();
    EXPECT_GE(window->ClientToScreen(Point(0, 0)).x, 500);
    window->SetParent(form.get());  // the form owns the control and outlives this host
    window->RefreshVideoWindow();
}

}  // namespace
}  // namespace vantaro::test
