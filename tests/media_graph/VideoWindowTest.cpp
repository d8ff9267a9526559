// TDSVideoWindowEx2 as far as it goes without an overlay: published defaults,
// loading from a form resource bound to a graph, its renderer in the graph's
// life, re-attachment, detaching when the graph goes first, placing the renderer
// window on the control, and the range checks of its settings.
#include "TestComponents.h"

#include "platform/com/ClassRegistry.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/vcl/ClassRegistration.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Exception.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/FormResources.h"
#include "platform/vcl/Panel.h"
#include "platform/win/windows/WindowStyles.h"
#include "platform/win/windows/WindowTree.h"

#include <gtest/gtest.h>

namespace vantaro::test {
namespace {

// Published fields of the form, filled in by the resource loader. Each member's name must match
// both an object name in kVideoForm and a Field registration in SetUp. The pointers are plain
// ones: freeing a component clears the field that pointed at it, which the tests that delete
// through these members depend on.
class TTestVideoForm : public TForm {
public:
    using TForm::TForm;
    TPanel* Panel1 = nullptr;
    TDSVideoWindowEx2* VideoWindow = nullptr;
    TFilterGraph* FilterGraph = nullptr;
};

// VideoWindow names FilterGraph before that object appears in the text, so the link can be
// completed only once the later object has been read. Brightness 700, hue -3, zoom 7, rmCrop and
// ColorEnable False differ from the constructor defaults, so finding them later shows they were
// loaded. Contrast, saturation, sharpness and gamma equal their defaults and could not show it.
const char* const kVideoForm = R"(object TestVideoForm: TTestVideoForm
  Left = 10
  Top = 10
  Width = 454
  Height = 324
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 446
    Height = 290
    Align = alClient
    BevelOuter = bvNone
    object VideoWindow: TDSVideoWindowEx2
      Left = -8
      Top = 0
      Width = 182
      Height = 129
      AspectRatio = rmCrop
      AutoHideCursor = 0
      DigitalZoom = 7
      FilterGraph = FilterGraph
      ColorControl.Brightness = 700
      ColorControl.Contrast = 10000
      ColorControl.Hue = -3
      ColorControl.Saturation = 10000
      ColorControl.Sharpness = 5
      ColorControl.Gamma = 1
      ColorControl.ColorEnable = False
      NoScreenSaver = True
      Color = clBlack
    end
  end
  object FilterGraph: TFilterGraph
    GraphEdit = True
    LinearVolume = True
  end
end
)";

class VideoWindow : public ::testing::Test {
protected:
    // Every renderer the control makes is a probe that records its placement.
    ClassOverride renderer{CLSID_VideoRenderer, [](REFIID riid, void** ppv) {
                               // The pointer from MakeFilter is a temporary that lets go at the
                               // end of the statement. The reference QueryInterface hands out is
                               // what keeps the probe alive.
                               return MakeFilter<RendererProbe>()->QueryInterface(riid, ppv);
                           }};
    // Declared after the override, so it is destroyed first: the control and graph go while the
    // probe is still the registered renderer.
    std::unique_ptr<TTestVideoForm> form = std::make_unique<TTestVideoForm>(nullptr);

    void SetUp() override {
        // The class and its fields have to be registered before the resource is read, since the
        // loader finds them by these names.
        TRegisterClass<TTestVideoForm>("TTestVideoForm", "TForm")
            .Field("Panel1", &TTestVideoForm::Panel1)
            .Field("VideoWindow", &TTestVideoForm::VideoWindow)
            .Field("FilterGraph", &TTestVideoForm::FilterGraph);
        ReadComponentResourceText(*form, "TTestVideoForm", kVideoForm, "video form");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // pointers without checking them.
        ASSERT_NE(form->VideoWindow, nullptr);
        ASSERT_NE(form->FilterGraph, nullptr);
    }
    // The cast holds only because the override makes every renderer a RendererProbe. The local
    // reference is dropped on return, so the result lasts no longer than the control keeps its
    // filter, and it is null while the graph is inactive.
    RendererProbe* Renderer() {
        ComPtr<IBaseFilter> f = form->VideoWindow->GetFilter();
        return static_cast<RendererProbe*>(f.Get());  // held by the control
    }
};

TEST(VideoWindowDefaults, ConstructedInCode) {
    TDSVideoWindowEx2 window(nullptr);
    EXPECT_EQ(window.Width(), 320);
    EXPECT_EQ(window.Height(), 240);
    EXPECT_EQ(window.Color(), clBlack);
    EXPECT_TRUE(window.TabStop());
    EXPECT_EQ(window.AspectRatio(), rmLetterBox);
    EXPECT_EQ(window.DigitalZoom(), 0);
    EXPECT_EQ(window.ColorKey(), 0x00100010u);
    EXPECT_FALSE(window.ControlStyle().Contains(csOpaque));
    EXPECT_EQ(window.SavedWindowStyle(), 0) << "styles are captured only when loaded from a form";
    TColorControl* c = window.ColorControl();
    EXPECT_EQ(c->GetBrightness(), 750);
    EXPECT_EQ(c->GetContrast(), 10000);
    EXPECT_EQ(c->GetHue(), 0);
    EXPECT_EQ(c->GetSaturation(), 10000);
    EXPECT_EQ(c->GetSharpness(), 5);
    EXPECT_EQ(c->GetGamma(), 1);
    EXPECT_TRUE(c->GetUtilColor());
    EXPECT_EQ(window.GetFilter(), nullptr);
}

// Member pointers let one loop drive setters and getters that share a signature but not a name.
struct RangeCase {
    void (TColorControl::*setter)(int);
    int bad;
    int (TColorControl::*getter)() const;
    const char* message;
};

TEST(VideoWindowDefaults, OutOfRangeSettingsRaiseAndChangeNothing) {
    TDSVideoWindowEx2 window(nullptr);
    TColorControl* c = window.ColorControl();
    // Each bad value lies one step outside its range: 10001 against a top of 10000, 181 against
    // 180, 0 against gamma's lowest value of 1. Messages are compared letter for letter, so their
    // wording must match the control's exactly.
    const RangeCase cases[] = {
        {&TColorControl::SetBrightness, 10001, &TColorControl::GetBrightness,
         "Value 10001 out of range. Value must bee between 0 -> 10.000"},
        {&TColorControl::SetContrast, -1, &TColorControl::GetContrast,
         "Value -1 out of range. Value must bee between 0 -> 20.000"},
        {&TColorControl::SetHue, 181, &TColorControl::GetHue, "Value 181 out of range. Value must bee between -180 -> 180"},
        {&TColorControl::SetSaturation, 20001, &TColorControl::GetSaturation,
         "Value 20001 out of range. Value must bee between 0 -> 20.000"},
        {&TColorControl::SetSharpness, 11, &TColorControl::GetSharpness,
         "Value 11 out of range. Value must bee between 0 -> 10"},
        {&TColorControl::SetGamma, 0, &TColorControl::GetGamma, "Value 0 out of range. Value must bee between 1 -> 500"},
    };
    for (const RangeCase& rc : cases) {
        // Read first, so that a setter which stores the value and then raises is caught by the
        // comparison after the catch.
        int before = (c->*rc.getter)();
        try {
            (c->*rc.setter)(rc.bad);
            ADD_FAILURE() << "accepted " << rc.bad;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), rc.message);
        }
        EXPECT_EQ((c->*rc.getter)(), before);
    }
    try {
        window.SetZoom(100);
        ADD_FAILURE() << "zoom 100 accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Value 100 out of range. Value must bee between 0 -> 99");
    }
    // The upper limit is inclusive: 99 is stored where 100 was refused.
    window.SetZoom(99);
    EXPECT_EQ(window.DigitalZoom(), 99);
}

TEST_F(VideoWindow, LoadsItsSettingsAndAttachesToTheGraph) {
    TDSVideoWindowEx2* w = form->VideoWindow;
    // Proves that the forward reference in the resource was resolved to the form's own graph
    // component.
    EXPECT_EQ(w->FilterGraph(), form->FilterGraph);
    EXPECT_EQ(w->AspectRatio(), rmCrop);
    EXPECT_EQ(w->DigitalZoom(), 7);
    EXPECT_TRUE(w->NoScreenSaver());
    EXPECT_EQ(w->ColorControl()->GetBrightness(), 700);
    EXPECT_EQ(w->ColorControl()->GetHue(), -3);
    EXPECT_FALSE(w->ColorControl()->GetUtilColor());
    EXPECT_NE(w->SavedWindowStyle() & static_cast<LONG>(WS_CHILD), 0) << "captured from its window on loading";
    EXPECT_FALSE(form->FilterGraph->Active());
    EXPECT_TRUE(form->FilterGraph->GraphEdit());
    EXPECT_EQ(w->GetFilter(), nullptr) << "no renderer before the graph is active";
}

TEST_F(VideoWindow, ContributesAFreshRendererToEveryGraph) {
    TFilterGraph* graph = form->FilterGraph;
    graph->SetActive(true);
    ComPtr<IBaseFilter> first = form->VideoWindow->GetFilter();
    ASSERT_TRUE(first);
    ComPtr<IFilterGraph> g;
    graph->QueryInterface(IFilterGraph::iid, g.PutVoid());
    ComPtr<IBaseFilter> named;
    // The control adds its renderer under its own component name.
    EXPECT_EQ(g->FindFilterByName(u"VideoWindow", named.Put()), S_OK);
    EXPECT_EQ(named, first);
    ComPtr<IVideoWindow> viaControl;
    EXPECT_EQ(form->VideoWindow->QueryInterface(IVideoWindow::iid, viaControl.PutVoid()), S_OK)
        << "the renderer's interfaces are reached through the control";

    form->VideoWindow->SetFilterGraph(graph);
    EXPECT_EQ(form->VideoWindow->GetFilter(), first) << "the same graph again changes nothing";
    // Unlike SetFilterGraph, this attaches again even when the graph is the same, which replaces
    // the renderer.
    form->VideoWindow->SetFilterGraphEx(graph);
    ComPtr<IBaseFilter> second = form->VideoWindow->GetFilter();
    // The first renderer is still referenced here, so its address cannot be reused and the
    // inequality really means a new object.
    EXPECT_NE(second, first);
    // A count of one shows the old renderer was taken out, not left beside the new one.
    EXPECT_EQ(TFilterList(g.Get()).Count(), 1);

    graph->SetActive(false);
    EXPECT_EQ(form->VideoWindow->GetFilter(), nullptr);
    // The test's own references must go before counting, or they would keep probes alive after the
    // control released them.
    named = nullptr;
    first = nullptr;
    second = nullptr;
    viaControl = nullptr;
    g = nullptr;
    EXPECT_EQ(RendererProbe::alive.load(), 0) << "every renderer is released";
}

TEST_F(VideoWindow, PlacesTheRendererWindowOnTheControl) {
    form->FilterGraph->SetActive(true);
    TDSVideoWindowEx2* w = form->VideoWindow;
    // The resource puts Left at -8; moving it to 0 gives the rectangle expected below.
    w->SetBounds(0, 0, 182, 129);
    w->ControlEvent(ceFileRendered, 0);
    RendererProbe* r = Renderer();
    ASSERT_NE(r, nullptr);
    // The owner is the parent's window, while the message drain checked below is the control's own
    // window.
    EXPECT_EQ(r->owner, reinterpret_cast<OAHWND>(form->Panel1->Handle()));
    EXPECT_EQ(static_cast<DWORD>(r->style), static_cast<DWORD>(w->SavedWindowStyle()) | WS_CHILD | WS_CLIPSIBLINGS);
    EXPECT_EQ(r->position, (RECT{0, 0, 182, 129}));
    EXPECT_EQ(r->caption, u"VideoWindow");
    EXPECT_EQ(r->drain, reinterpret_cast<OAHWND>(w->Handle()));
    EXPECT_EQ(r->autoShow, OATRUE);
    EXPECT_TRUE(w->GraphUpdated());
    EXPECT_FALSE(w->OverlayActive());

    // Moved to another host: the new parent owns the renderer window.
    TPanel other(nullptr);
    other.SetParent(form.get());
    w->SetParent(&other);
    w->SetBounds(0, 0, 100, 80);
    w->RefreshVideoWindow();
    EXPECT_EQ(r->owner, reinterpret_cast<OAHWND>(other.Handle()));
    EXPECT_EQ(r->position, (RECT{0, 0, 100, 80}));
    // The panel is a local and is destroyed before the fixture's form, so the control goes back to
    // Panel1 first.
    w->SetParent(form->Panel1);

    // Counting from here separates the two events: play must add no placement and the palette
    // event exactly one.
    int placements = r->placements;
    w->ControlEvent(cePlay, 0);
    EXPECT_EQ(r->placements, placements) << "play after a build does not rebuild";
    w->GraphEvent(0x09 /* palette changed */, 0, 0);
    EXPECT_EQ(r->placements, placements + 1);
}

TEST_F(VideoWindow, DetachesWhenTheGraphIsFreedFirst) {
    form->FilterGraph->SetActive(true);
    // Makes sure there is a renderer to release; otherwise the checks after the delete would pass
    // without proving anything.
    ASSERT_TRUE(form->VideoWindow->GetFilter());
    delete form->FilterGraph;
    EXPECT_EQ(form->FilterGraph, nullptr) << "the form's field is cleared";
    EXPECT_EQ(form->VideoWindow->FilterGraph(), nullptr);
    EXPECT_EQ(form->VideoWindow->GetFilter(), nullptr) << "deactivation released the renderer";
    EXPECT_EQ(RendererProbe::alive.load(), 0);
}

TEST_F(VideoWindow, AControlFreedFirstLeavesTheGraphUsable) {
    TFilterGraph* graph = form->FilterGraph;
    graph->SetActive(true);
    delete form->VideoWindow;
    graph->SetActive(false);
    // A full off and on cycle makes the graph collect its filters again, so a control still on its
    // list would be used here. The empty filter list shows that it is gone.
    graph->SetActive(true);
    ComPtr<IFilterGraph> g;
    graph->QueryInterface(IFilterGraph::iid, g.PutVoid());
    EXPECT_EQ(TFilterList(g.Get()).Count(), 0);
}

}  // namespace
}  // namespace vantaro::test
