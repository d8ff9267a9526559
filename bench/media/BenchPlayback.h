// What the video window benchmarks share: the player's two hosts (the main form's
// 182×129 slot and the video form's 446×290 panel) with the control in the slot, and
// the benchmark clip rendered through the control onto the overlay path.
#pragma once

#include "media/Vantaro.h"
#include "platform/com/ComPtr.h"
#include "platform/dshow/filters/video_output/OverlayMixer.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panel.h"

#include <functional>
#include <memory>

namespace vantaro {

struct TwoHosts {
    std::unique_ptr<TForm> mainForm = std::make_unique<TForm>(nullptr);
    std::unique_ptr<TForm> videoForm = std::make_unique<TForm>(nullptr);
    TPanel* slot = nullptr;
    TPanel* panel = nullptr;
    TDSVideoWindowEx2* window = nullptr;  // owned by the video form, shown in the slot

    // Makes both forms, shown, with the control in the slot.
    TwoHosts();
};

// Attaches `window` to `graph`, activates it and renders the 10 s 640×480 fixture
// clip. True when the overlay path was built; `seeking` and `mixer` (held by the
// graph) are then set.
bool RenderBenchClip(TFilterGraph& graph, TDSVideoWindowEx2& window, ComPtr<IMediaSeeking>& seeking,
                     OverlayMixer*& mixer);

// Runs the GUI's messages until `done` holds (true) or `seconds` pass (false).
bool PumpUntil(const std::function<bool()>& done, double seconds);

// Back to the start of the clip when less than `margin` of it is left, so that a long
// run keeps playing; true when it went back.
bool RestartNearEnd(IMediaSeeking& seeking, LONGLONG margin);

}  // namespace vantaro
