// The setting most tests of the video window start from: a shown form at a known
// place on screen holding a TDSVideoWindowEx2 ("VideoWindow", 182 × 129 at 10, 10
// of the form's client area) attached to an active TFilterGraph. Open renders a
// generated clip through the graph component, so the control builds its overlay
// path as it does in the player.
#pragma once

#include "media/Vantaro.h"
#include "platform/vcl/Form.h"
#include "tests/support/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vantaro::test {

std::string Fixture(const char* Name);

// The overlay mixer in the graph; none when there is none.
ComPtr<IBaseFilter> FindOverlayMixer(TFilterGraph& Graph);
// The colour settings of the mixer's first input pin.
ComPtr<IMixerPinConfig2> MixerPinConfig(IBaseFilter* Mixer);

// A pixel of what the window's own surface holds (what the control painted,
// before the overlay puts video over the key).
COLORREF SurfacePixel(HWND Window, int X, int Y);

class WindowOnScreen : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Renders the clip through the graph component (overlay build included).
    void Open(const char* Name);
    // Pauses (the overlay shows at once) and waits until the paused picture is ready.
    void PauseAndSettle();
    // The control's client point on screen.
    POINT OnScreen(int X, int Y) const;

    std::unique_ptr<TForm> form;
    TDSVideoWindowEx2* window = nullptr;  // owned by the form
    std::unique_ptr<TFilterGraph> graph;  // destroyed before the form
    int paints = 0;                       // OnPaint calls
};

}  // namespace vantaro::test
