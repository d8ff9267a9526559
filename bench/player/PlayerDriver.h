// What the player drivers (player_cost, player_latency) share: pressing the player's
// controls and menu items as a user does, and reaching the filters behind its video.
#pragma once

#include "app/DockingVideo.h"
#include "app/MainForm.h"

#include "media/Vantaro.h"
#include "platform/dshow/filters/video_output/OverlayMixer.h"
#include "platform/dshow/filters/video_output/VideoRenderer.h"
#include "platform/win/windows/WindowWidgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace vantaro::driver {

[[noreturn]] inline void Fail(const char* program, const char* what) {
    std::fprintf(stderr, "%s: %s\n", program, what);
    std::exit(1);
}

// Triggers the menu item of `form` with this caption.
inline bool Choose(TForm& form, const char* caption) {
    QWidget* frame = WidgetFromHandle(form.FrameHandle());
    if (!frame) return false;
    for (QAction* action : frame->findChildren<QAction*>())
        if (action->text() == QString::fromUtf8(caption)) {
            action->trigger();
            return true;
        }
    return false;
}

inline bool Press(TWinControl& control) {
    auto* button = qobject_cast<QAbstractButton*>(WidgetFromHandle(control.Handle()));
    if (!button) return false;
    button->click();
    return true;
}

inline VideoRenderer* Renderer() {
    ComPtr<IBaseFilter> filter = frmVideoForm->VideoWindow->GetFilter();
    return dynamic_cast<VideoRenderer*>(filter.Get());
}

// The overlay mixer of the open clip's graph, or null.
inline OverlayMixer* Mixer() {
    ComPtr<IFilterGraph> graph;
    frmVideoForm->FilterGraph->QueryInterface(IFilterGraph::iid, graph.PutVoid());
    ComPtr<IBaseFilter> found;
    if (graph) graph->FindFilterByName(u"Overlay Mixer", found.Put());
    return dynamic_cast<OverlayMixer*>(found.Get());
}

}  // namespace vantaro::driver
