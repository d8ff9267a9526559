// A TFilterGraph in gmCapture showing the screen of a second X server, painted
// with four known colours, in an attached video window: in place (the overlay
// path) and full screen, read back from the screen's pixels.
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
        window->SetBounds(0, 0, 200, 150);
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

    // The colour at a fraction of the window's picture (the 4:3 picture fills the 200 × 150 control).
    COLORREF At(double fx, double fy) {
        TPoint p = window->ClientToScreen(Point(static_cast<int>(200 * fx), static_cast<int>(150 * fy)));
        return ScreenPixel(p.x, p.y);
    }
    bool ShowsQuadrants(const std::function<COLORREF(double, double)>& at) {
        return Near(at(0.25, 0.25), SecondScreen::kQuadrants[0]) && Near(at(0.75, 0.25), SecondScreen::kQuadrants[1]) &&
               Near(at(0.25, 0.75), SecondScreen::kQuadrants[2]) && Near(at(0.75, 0.75), SecondScreen::kQuadrants[3]);
    }
};

TEST_F(CapturePreview, ShowsTheCapturedScreenInTheControlAndFullScreen) {
    ComPtr<IMoniker> moniker;
    ASSERT_EQ(CreateDeviceMoniker(CLSID_VideoInputDeviceCategory, screen.DevicePath().c_str(), moniker.Put()), S_OK);
    ComPtr<IBaseFilter> source;
    ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IBaseFilter::iid, source.PutVoid()), S_OK);
    ASSERT_EQ(builder->AddFilter(source.Get(), u"Screen"), S_OK);
    // Intelligent connect takes the device's stream to the control's renderer.
    ASSERT_EQ(capture->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, source.Get(), nullptr, nullptr),
              VFW_S_NOPREVIEWPIN);
    EXPECT_EQ(window->UpdateGraph(), S_OK);
    EXPECT_TRUE(window->OverlayActive());

    form->Show();
    ASSERT_TRUE(WaitPainted(window->Handle()));
    ASSERT_TRUE(graph->Play());
    EXPECT_TRUE(WaitUntil([&] { return ShowsQuadrants([this](double x, double y) { return At(x, y); }); }, 10000))
        << std::hex << At(0.25, 0.25) << " " << At(0.75, 0.25) << " " << At(0.25, 0.75) << " " << At(0.75, 0.75);

    // Full screen: the 4:3 picture letterboxed on the 1280 × 1024 screen (960 high from y = 32).
    window->StartFullScreen();
    auto full = [](double x, double y) {
        return ScreenPixel(static_cast<int>(1280 * x), 32 + static_cast<int>(960 * y));
    };
    EXPECT_TRUE(WaitUntil([&] { return ShowsQuadrants(full); }, 10000))
        << std::hex << full(0.25, 0.25) << " " << full(0.75, 0.75);
    window->NormalPlayback();
    EXPECT_TRUE(WaitUntil([&] { return ShowsQuadrants([this](double x, double y) { return At(x, y); }); }, 10000));
}

}  // namespace
}  // namespace vantaro::test
