/*
 * Builds and takes down the form, control and graph that the window tests share, and gives them
 * ways to look inside. SetUp shows an empty control, Open renders a clip into its graph, and
 * PauseAndSettle then holds the picture still for pixel checks. The mixer lookups return an empty
 * pointer when a step fails, so callers must test the result.
 */
#include "WindowTestSupport.h"

#include "media/FilterList.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/win/painting/Gdi.h"

namespace vantaro::test {

std::string Fixture(const char* Name) { return std::string(VANTARO_FIXTURE_DIR) + "/" + Name; }

ComPtr<IBaseFilter> FindOverlayMixer(TFilterGraph& Graph) {
    ComPtr<IFilterGraph> g;
    Graph.QueryInterface(IFilterGraph::iid, g.PutVoid());
    if (!g) return {};
    TFilterList filters(g.Get());
    ComPtr<IBaseFilter> mixer;
    for (int i = 0; i < filters.Count(); ++i) {
        // Cleared for each filter, so a failed GetClassID cannot leave the previous filter's id to
        // match.
        CLSID id{};
        filters[i]->GetClassID(&id);
        if (id == CLSID_OverlayMixer) mixer = filters[i];
    }
    return mixer;
}

ComPtr<IMixerPinConfig2> MixerPinConfig(IBaseFilter* Mixer) {
    ComPtr<IPin> pin;
    if (!Mixer || FAILED(Mixer->FindPin(u"Input0", pin.Put()))) return {};
    ComPtr<IMixerPinConfig2> config;
    pin->QueryInterface(IMixerPinConfig2::iid, config.PutVoid());
    return config;
}

COLORREF SurfacePixel(HWND Window, int X, int Y) {
    HDC dc = GetDC(Window);
    COLORREF c = GetPixel(dc, X, Y);
    ReleaseDC(Window, dc);
    return c;
}

void WindowOnScreen::SetUp() {
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(60, 60, 420, 320);
    window = new TDSVideoWindowEx2(form.get());
    window->SetName("VideoWindow");
    window->SetParent(form.get());
    window->SetBounds(10, 10, 182, 129);
    // Set before the form is shown, so the first paint is counted too.
    window->SetOnPaint([this](TObject*) { ++paints; });
    graph = std::make_unique<TFilterGraph>(nullptr);
    window->SetFilterGraph(graph.get());
    graph->SetActive(true);
    form->Show();
    ASSERT_TRUE(WaitPainted(window->Handle()));
}

void WindowOnScreen::TearDown() {
    if (graph) {
        graph->Stop();
        graph->ClearGraph();
        graph.reset();
    }
    form.reset();
}

void WindowOnScreen::Open(const char* Name) {
    std::u16string path = Utf8ToUtf16(Fixture(Name)).value_or(u"");
    // A failed assertion here leaves only this function; the calling test runs on.
    ASSERT_EQ(graph->RenderFile(path), S_OK) << Name;
}

void WindowOnScreen::PauseAndSettle() {
    graph->Pause();
    ASSERT_TRUE(WaitUntil([this] { return graph->GetState() == gsPaused; })) << "state " << graph->GetState();
}

POINT WindowOnScreen::OnScreen(int X, int Y) const {
    TPoint p = window->ClientToScreen(Point(X, Y));
    return POINT{p.x, p.y};
}

}  // namespace vantaro::test
