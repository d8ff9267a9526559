/*
 * Sets up the windows, graph and timing steps that the video window benchmarks run on. TwoHosts
 * builds the control inside its forms; RenderBenchClip then connects that control to a graph and
 * hands back the seeking interface and mixer. While the clip plays, PumpUntil keeps the GUI
 * thread's messages moving and RestartNearEnd rewinds the clip.
 */
#include "BenchPlayback.h"

#include "platform/com/Utf16.h"
#include "platform/win/loop/Gui.h"
#include "support/Fixture.h"

#include <chrono>
#include <string>
#include <thread>

namespace vantaro {

TwoHosts::TwoHosts() {
    mainForm->SetBounds(20, 20, 300, 240);
    slot = new TPanel(mainForm.get());
    slot->SetParent(mainForm.get());
    slot->SetBounds(40, 40, 182, 129);
    videoForm->SetBounds(360, 20, 446, 290);
    panel = new TPanel(videoForm.get());
    panel->SetParent(videoForm.get());
    panel->SetBounds(0, 0, 446, 290);
    window = new TDSVideoWindowEx2(videoForm.get());
    window->SetName("VideoWindow");
    window->SetParent(slot);
    window->SetBounds(0, 0, 182, 129);
    mainForm->Show();
    videoForm->Show();
}

bool RenderBenchClip(TFilterGraph& graph, TDSVideoWindowEx2& window, ComPtr<IMediaSeeking>& seeking,
                     OverlayMixer*& mixer) {
    window.SetFilterGraph(&graph);
    graph.SetActive(true);
    std::u16string clip = Utf8ToUtf16(bench::Fixture("bench_640x480.mp4", "make_fixtures.sh")).value_or(u"");
    // On this early exit `seeking` and `mixer` keep whatever the caller had in them.
    if (FAILED(graph.RenderFile(clip)) || !window.OverlayActive()) return false;
    graph.QueryInterface(IMediaSeeking::iid, seeking.PutVoid());
    ComPtr<IFilterGraph> g;
    graph.QueryInterface(IFilterGraph::iid, g.PutVoid());
    ComPtr<IBaseFilter> found;
    if (g) g->FindFilterByName(u"Overlay Mixer", found.Put());
    // The cast yields null when no filter was found, so the return below reports failure.
    mixer = dynamic_cast<OverlayMixer*>(found.Get());
    return mixer && seeking;
}

bool PumpUntil(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        // Checked after `done`, so the condition is tested at least once; a `done` that is always
        // false makes this a timed pump.
        if (std::chrono::steady_clock::now() > end) return false;
        ProcessMessages();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

bool RestartNearEnd(IMediaSeeking& seeking, LONGLONG margin) {
    LONGLONG now = 0, duration = 0;
    seeking.GetCurrentPosition(&now);
    seeking.GetDuration(&duration);
    // Positions are in 100 ns units: with a margin of 20,000,000 (2 s), a 10 s clip at 7.9 s plays
    // on, and at 8 s it goes back.
    if (duration - now > margin) return false;
    LONGLONG start = 0;
    seeking.SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, 0);
    return true;
}

}  // namespace vantaro
