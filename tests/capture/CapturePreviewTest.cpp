// A TFilterGraph in gmCapture showing the screen of a second X server, painted
// with four known colours, in an attached video window: in place (the overlay
// path), full screen and moved to another host, read back from the screen's pixels;
// an HD screen's mixed colours shown exactly.
#include "CapturePreview.h"

#include "platform/dshow/devices/DeviceMoniker.h"
#include "platform/dshow/interfaces/CaptureInterfaces.h"
#include "platform/dshow/interfaces/Errors.h"

namespace vantaro::test {
namespace {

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

// An HD screen (whose RGB pictures a default description would call BT.709) in
// colours that any matrix or range step would move: the control shows each as it is.
class CapturePreviewHd : public CapturePreview {
protected:
    CapturePreviewHd() : CapturePreview(1280, 720, {0xC04020, 0x20C040, 0x4020C0, 0x808080}) {}
};

TEST_F(CapturePreviewHd, ShowsMixedRgbColoursExactly) {
    ComPtr<IBaseFilter> source = AddScreenSource();
    ASSERT_TRUE(source);
    ASSERT_EQ(capture->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, source.Get(), nullptr, nullptr),
              VFW_S_NOPREVIEWPIN);
    form->Show();
    ASSERT_TRUE(WaitPainted(window->Handle()));
    ASSERT_TRUE(graph->Play());
    EXPECT_TRUE(WaitUntil([&] { return ShowsQuadrants(1); }, 10000)) << Seen();
}

}  // namespace
}  // namespace vantaro::test
