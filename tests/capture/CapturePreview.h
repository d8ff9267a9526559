// The fixture of the capture tests that show a device in the control: a second X
// server painted with four colours, a form with a TDSVideoWindowEx2 and a
// TFilterGraph in gmCapture attached to it, and the colours the control shows.
#pragma once

#include "SecondScreen.h"

#include "media/Vantaro.h"
#include "platform/dshow/devices/DeviceMoniker.h"
#include "platform/dshow/interfaces/CaptureInterfaces.h"
#include "platform/dshow/interfaces/BuilderInterfaces.h"
#include "platform/vcl/Form.h"
#include "platform/win/painting/Gdi.h"
#include "tests/support/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace vantaro::test {

// Within `tolerance` per channel of rgb (0xRRGGBB).
inline bool Near(COLORREF c, unsigned rgb, int tolerance = 39) {
    auto close = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    return close(GetRValue(c), static_cast<int>(rgb >> 16 & 0xFF)) &&
           close(GetGValue(c), static_cast<int>(rgb >> 8 & 0xFF)) && close(GetBValue(c), static_cast<int>(rgb & 0xFF));
}

class CapturePreview : public ::testing::Test {
protected:
    explicit CapturePreview(int width = 320, int height = 240, const SecondScreen::Colours& painted = SecondScreen::kPure)
        : screen(width, height, painted), colours(painted) {}

    SecondScreen screen;
    SecondScreen::Colours colours;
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

    // The second screen's device, added to the graph; null when it could not be.
    ComPtr<IBaseFilter> AddScreenSource() {
        ComPtr<IMoniker> moniker;
        ComPtr<IBaseFilter> source;
        if (CreateDeviceMoniker(CLSID_VideoInputDeviceCategory, screen.DevicePath().c_str(), moniker.Put()) != S_OK ||
            moniker->BindToObject(nullptr, nullptr, IBaseFilter::iid, source.PutVoid()) != S_OK ||
            builder->AddFilter(source.Get(), u"Screen") != S_OK)
            return nullptr;
        return source;
    }

    // The colour at a fraction of the picture the control shows.
    COLORREF At(double fx, double fy) {
        const RECT r = window->VideoRect();
        TPoint p = window->ClientToScreen(Point(r.left + static_cast<int>((r.right - r.left) * fx),
                                                r.top + static_cast<int>((r.bottom - r.top) * fy)));
        return ScreenPixel(p.x, p.y);
    }
    bool ShowsQuadrants(int tolerance = 39) {
        return Near(At(0.25, 0.25), colours[0], tolerance) && Near(At(0.75, 0.25), colours[1], tolerance) &&
               Near(At(0.25, 0.75), colours[2], tolerance) && Near(At(0.75, 0.75), colours[3], tolerance);
    }
    std::string Seen() {
        char text[64];
        std::snprintf(text, sizeof text, "%06x %06x %06x %06x", At(0.25, 0.25), At(0.75, 0.25), At(0.25, 0.75),
                      At(0.75, 0.75));
        return text;
    }
};

}  // namespace vantaro::test
