// TSampleGrabber on a TFilterGraph: frames raised on the GUI thread with their
// position and picture, the current frame on request, without a window (null
// renderer) and in front of a video window whose real pixels show the same frame,
// and its published properties read from a form resource.
#include "GrabberSupport.h"

#include "media/Vantaro.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/vcl/ClassRegistration.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/FormResources.h"
#include "platform/win/windows/WindowPlacement.h"
#include "tests/support/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vantaro::test {
namespace {

// Seek positions count units of 100 ns, so 2.5 s is 25000000.
constexpr LONGLONG kSecond = 10000000;

// The form read from the resource. Its pointers stay null until the reader finds objects with the
// names registered for them in SetUp.
class TGrabberForm : public TForm {
public:
    using TForm::TForm;
    TFilterGraph* FilterGraph = nullptr;
    TSampleGrabber* SampleGrabber = nullptr;
};

// The object names must match the fields registered in SetUp. The grabber names the graph object
// declared above it and ends in a null renderer, so no window is needed unless a test turns that
// off.
const char* const kGrabberForm = R"(object GrabberForm: TGrabberForm
  Left = 40
  Top = 40
  Width = 320
  Height = 240
  object FilterGraph: TFilterGraph
  end
  object SampleGrabber: TSampleGrabber
    FilterGraph = FilterGraph
    NullRenderer = True
  end
end
)";

// What the OnBuffer handler copies out of one call, so that the checks do not need the picture
// after the handler has returned.
struct Raised {
    std::thread::id thread;
    double time;
    int width, height;
    std::uint32_t centre;
};

// Reads a new form for each test, with the graph still inactive. A test activates the graph
// itself, after setting whatever must be in place before rendering.
struct GrabberComponent : testing::Test {
    std::unique_ptr<TGrabberForm> form = std::make_unique<TGrabberForm>(nullptr);
    std::vector<Raised> raised;
    // Set when the graph reports its end and not reset here, so it serves for one playback per
    // test.
    bool complete = false;

    void SetUp() override {
        // The class and its fields have to be registered before the resource text is read, since
        // the text refers to them by name.
        TRegisterClass<TGrabberForm>("TGrabberForm", "TForm")
            .Field("FilterGraph", &TGrabberForm::FilterGraph)
            .Field("SampleGrabber", &TGrabberForm::SampleGrabber);
        ReadComponentResourceText(*form, "TGrabberForm", kGrabberForm, "grabber form");
        ASSERT_NE(form->SampleGrabber, nullptr);
        form->FilterGraph->SetOnGraphComplete([this](TObject*, HRESULT, IBaseFilter*) { complete = true; });
    }
    // Records each raised frame. Called before playback starts, so that the first frames are not
    // missed.
    void Listen() {
        form->SampleGrabber->SetOnBuffer([this](TObject* Sender, double SampleTime, TBitmap* Picture) {
            EXPECT_EQ(Sender, form->SampleGrabber);
            raised.push_back({std::this_thread::get_id(), SampleTime, Picture->Width(), Picture->Height(),
                              Picture->Pixel(Picture->Width() / 2, Picture->Height() / 2)});
        });
    }
    // Leaves the graph paused with the frame at that position delivered, so that a picture can be
    // fetched straight afterwards.
    void PauseAt(double seconds) {
        // A graph that is already paused is accepted whatever Pause returned, which lets a test
        // call this repeatedly.
        ASSERT_TRUE(form->FilterGraph->Pause() || form->FilterGraph->GetState() == gsPaused);
        ComPtr<IMediaSeeking> seeking;
        ASSERT_EQ(S_OK, form->FilterGraph->QueryInterface(IMediaSeeking::iid, seeking.PutVoid()));
        LONGLONG position = static_cast<LONGLONG>(seconds * kSecond);
        ASSERT_EQ(S_OK, seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr,
                                              AM_SEEKING_NoPositioning));
        ComPtr<IMediaControl> control;
        ASSERT_EQ(S_OK, form->FilterGraph->QueryInterface(IMediaControl::iid, control.PutVoid()));
        OAFilterState state{};
        // Waits up to 5 s for the pause to finish. While it is still under way GetState returns a
        // different success code, so only S_OK will do.
        ASSERT_EQ(S_OK, control->GetState(5000, &state));
    }
    // The classes of the filters the grabber's output leads to, in order.
    std::vector<CLSID> Downstream() {
        std::vector<CLSID> classes;
        ComPtr<IBaseFilter> filter(form->SampleGrabber->GetFilter());
        while (filter) {
            ComPtr<IPin> out, peer;
            // The walk ends at the first filter that has no pin called Output or whose output is
            // not connected, which is the renderer in a complete chain.
            if (FAILED(filter->FindPin(u"Output", out.Put())) || out->ConnectedTo(peer.Put()) != S_OK) break;
            PIN_INFO info{};
            peer->QueryPinInfo(&info);
            filter = ComPtr<IBaseFilter>(info.pFilter);
            // QueryPinInfo hands out a reference on the filter. It is released only once the
            // ComPtr holds its own, so the filter stays alive for the next step.
            if (info.pFilter) info.pFilter->Release();
            CLSID clsid{};
            filter->GetClassID(&clsid);
            classes.push_back(clsid);
        }
        return classes;
    }
};

TEST_F(GrabberComponent, RaisesFramesOnTheGuiThreadWithoutAWindow) {
    Listen();
    form->FilterGraph->SetActive(true);
    form->FilterGraph->RenderFile(ColoursClip());
    EXPECT_EQ(std::vector<CLSID>{CLSID_NullRenderer}, Downstream());
    ASSERT_TRUE(form->FilterGraph->Play());
    ASSERT_TRUE(PumpUntil([&] { return complete; }));
    // The condition never holds, so this pumps for the full 100 ms and lets frames still queued
    // behind the completion reach the handler.
    PumpUntil([] { return false; }, std::chrono::milliseconds(100));  // the last frames posted

    // Newest-first handing may skip frames, never repeat or reorder them; each
    // second's colour is seen.
    ASSERT_GE(raised.size(), 4u);
    // The clip has 100 frames, 4 s at 25 a second, so more would mean that a frame was raised
    // twice.
    EXPECT_LE(raised.size(), 100u);
    std::vector<bool> seen(4, false);
    for (std::size_t i = 0; i < raised.size(); ++i) {
        const Raised& r = raised[i];
        EXPECT_EQ(std::this_thread::get_id(), r.thread);
        EXPECT_EQ(160, r.width);
        EXPECT_EQ(120, r.height);
        if (i > 0) EXPECT_LT(raised[i - 1].time, r.time);
        // Half a frame is added to look up the colour in the middle of the frame's span. A frame
        // stamped 0.9999 would otherwise count as second 0, red, although it shows the green of
        // second 1.
        EXPECT_TRUE(Near(r.centre, ColourAt(r.time + 0.02))) << r.time << " " << std::hex << r.centre;
        // Capped at 3 to stay inside the four entries.
        seen[static_cast<std::size_t>(std::min(3.0, r.time))] = true;
    }
    EXPECT_EQ(std::vector<bool>(4, true), seen);
}

TEST_F(GrabberComponent, GivesTheCurrentFrameOnRequest) {
    TBitmap bitmap;
    EXPECT_FALSE(form->SampleGrabber->GetBitmap(&bitmap)) << "no graph yet";
    form->FilterGraph->SetActive(true);
    form->FilterGraph->RenderFile(ColoursClip());
    EXPECT_FALSE(form->SampleGrabber->GetBitmap(&bitmap)) << "no frame yet";
    // The positions jump back and forth, and each has another colour than the one before, so a
    // frame left from the previous seek would fail the comparison.
    for (double at : {2.5, 0.5, 3.5, 1.5}) {
        SCOPED_TRACE(at);
        PauseAt(at);
        ASSERT_TRUE(form->SampleGrabber->GetBitmap(&bitmap));
        EXPECT_EQ(160, bitmap.Width());
        EXPECT_EQ(120, bitmap.Height());
        EXPECT_TRUE(Near(bitmap.Pixel(80, 60), ColourAt(at))) << std::hex << bitmap.Pixel(80, 60);
        EXPECT_TRUE(Near(bitmap.Pixel(0, 0), ColourAt(at))) << std::hex << bitmap.Pixel(0, 0);
        // Asks for the picture scaled to a quarter of each side; the last pixel, 39,29, shows that
        // the scaled picture is filled to its corner.
        ASSERT_TRUE(form->SampleGrabber->GetBitmap(&bitmap, 40, 30));
        EXPECT_EQ(40, bitmap.Width());
        EXPECT_EQ(30, bitmap.Height());
        EXPECT_TRUE(Near(bitmap.Pixel(39, 29), ColourAt(at))) << std::hex << bitmap.Pixel(39, 29);
    }
    // A graph taken down takes the grabber's frame with it.
    form->FilterGraph->SetActive(false);
    EXPECT_FALSE(form->SampleGrabber->GetBitmap(&bitmap));
    EXPECT_EQ(form->SampleGrabber->GetFilter(), nullptr);
}

TEST_F(GrabberComponent, SitsInFrontOfAVideoWindowThatShowsTheSameFrame) {
    // The form resource turned the null renderer on. It has to be off before the file is rendered,
    // so that the chain can end in the video window instead.
    form->SampleGrabber->SetNullRenderer(false);
    auto* video = new TDSVideoWindowEx2(form.get());
    video->SetName("Video");
    video->SetParent(form.get());
    video->SetAlign(alClient);
    video->SetFilterGraph(form->FilterGraph);  // after the grabber
    form->Show();
    Listen();
    form->FilterGraph->SetActive(true);
    form->FilterGraph->RenderFile(ColoursClip());
    auto downstream = Downstream();
    ASSERT_FALSE(downstream.empty());
    // Only the last filter is fixed; others may stand between the grabber and the renderer.
    EXPECT_EQ(CLSID_VideoRenderer, downstream.back());

    PauseAt(2.5);
    TBitmap bitmap;
    ASSERT_TRUE(form->SampleGrabber->GetBitmap(&bitmap));
    EXPECT_TRUE(Near(bitmap.Pixel(80, 60), 0x0000FF)) << std::hex << bitmap.Pixel(80, 60);
    RECT area{};
    ASSERT_TRUE(GetWindowRect(video->Handle(), &area));
    // GetWindowRect gives screen coordinates, so the middle can go straight to ScreenPixel.
    const int x = (area.left + area.right) / 2, y = (area.top + area.bottom) / 2;
    auto screenIsBlue = [&] {
        COLORREF c = ScreenPixel(x, y);  // 0x00BBGGRR
        // Swaps red and blue to get the 0xRRGGBB that Near expects: blue on screen, 0x00FF0000,
        // becomes 0x0000FF.
        return Near(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF), 0x0000FF);
    };
    // Polled, because the painted frame may reach the screen later than the paused state is
    // reported.
    EXPECT_TRUE(WaitUntil(screenIsBlue)) << std::hex << ScreenPixel(x, y);

    // Plays on from 2.5 s to the end, to show that frames are also raised with a window behind the
    // grabber.
    ASSERT_TRUE(form->FilterGraph->Play());
    ASSERT_TRUE(PumpUntil([&] { return complete; }));
    EXPECT_FALSE(raised.empty());
}

}  // namespace
}  // namespace vantaro::test
