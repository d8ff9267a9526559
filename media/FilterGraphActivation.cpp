// TFilterGraph: activation and deactivation, the mode switch, registration for
// outside inspection and the build log.
#include "FilterGraph.h"

#include "platform/com/CoCreateInstance.h"
#include "platform/com/ObjectWithSite.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/vcl/Exception.h"

namespace vantaro {

void TFilterGraph::SetActive(bool Value) {
    if (Value == FActive) return;
    if (Value)
        Activate();
    else
        Deactivate();
}

void TFilterGraph::Activate() {
    CreatePlatformObjects();
    FActive = true;
    TieEventQueue();
    BecomeGraphSite();
    SetGraphEdit(FGraphEdit);
    SetLogFile(FLogFile);
    AddOwnFilters();
    if (FOnActivate) FOnActivate(this);
    ControlEvents(ceActive, 1);
}

void TFilterGraph::Deactivate() {
    // Deactivated from the event loop while this component's build waits for a
    // file to open: the opening is called off and the build returns aborted.
    if (FBuildDepth > 0 && FGraphManager) FGraphManager->Abort();
    ControlEvents(ceActive, 0);
    ClearOwnFilters();
    ReleasePlatformObjects();
}

// Creation results are not examined: an object that cannot be made leaves its
// field empty, and the operations that need it find nothing to forward to.
void TFilterGraph::CreatePlatformObjects() {
    RegisterMediaClasses();
    switch (FMode) {
        case gmNormal:
            CoCreateInstanceAs(CLSID_FilterGraph, FGraphManager.Put());
            break;
        case gmCapture:
            CoCreateInstanceAs(CLSID_CaptureGraphBuilder2, FCaptureBuilder.Put());
            CoCreateInstanceAs(CLSID_FilterGraph, FGraphManager.Put());
            if (FCaptureBuilder) FCaptureBuilder->SetFiltergraph(FGraphManager.Get());
            break;
        case gmDVD: {
            CoCreateInstanceAs(CLSID_DvdGraphBuilder, FDVDBuilder.Put());
            FGraphManager = nullptr;
            if (!FDVDBuilder) break;
            ComPtr<IGraphBuilder> graph;
            FDVDBuilder->GetFiltergraph(graph.Put());
            if (graph) graph.As(&FGraphManager);
            break;
        }
    }
}

// The graph posts WM_GRAPHEVENT to the hidden window while events are queued.
void TFilterGraph::TieEventQueue() {
    FMediaEvent = Query<IMediaEventEx>();
    if (!FMediaEvent) return;
    FMediaEvent->SetNotifyFlags(0);
    FMediaEvent->SetNotifyWindow(reinterpret_cast<OAHWND>(FNotifyWindow), static_cast<LONG>(WM_GRAPHEVENT),
                                 reinterpret_cast<LONG_PTR>(FMediaEvent.Get()));
}

// Both callbacks belong to this component, so whichever the site holds, the graph
// finds the other by querying it.
void TFilterGraph::BecomeGraphSite() {
    ComPtr<IObjectWithSite> site = Query<IObjectWithSite>();
    if (!site) return;
    if (ComPtr<IAMGraphBuilderCallback> builder = Query<IAMGraphBuilderCallback>()) site->SetSite(builder.Get());
    if (ComPtr<IAMFilterGraphCallback> callback = Query<IAMFilterGraphCallback>()) site->SetSite(callback.Get());
}

void TFilterGraph::ReleasePlatformObjects() {
    if (FMediaEvent) {
        FMediaEvent->SetNotifyFlags(AM_MEDIAEVENT_NONOTIFY);
        FMediaEvent = nullptr;
    }
    if (FGraphEditID != 0) {
        RemoveGraphFromRot(FGraphEditID);
        FGraphEditID = 0;
    }
    if (FGraphManager) FGraphManager->SetLogFile(0);
    FLogStream.reset();
    // The graph may outlive this component (a caller can still hold one of its
    // interfaces); it must not keep calling back into a component that is gone.
    if (FActive) {
        if (ComPtr<IObjectWithSite> site = Query<IObjectWithSite>()) site->SetSite(nullptr);
    }
    FGraphManager = nullptr;
    FCaptureBuilder = nullptr;
    FDVDBuilder = nullptr;
    FActive = false;
}

void TFilterGraph::SetGraphMode(TGraphMode Value) {
    if (Value == FMode) return;
    bool wasActive = FActive;
    SetActive(false);
    FMode = Value;
    SetActive(wasActive);
}

void TFilterGraph::SetGraphEdit(bool Value) {
    if (!Value) {
        if (FGraphEditID != 0) {
            RemoveGraphFromRot(FGraphEditID);
            FGraphEditID = 0;
        }
    } else if (FGraphEditID == 0 && FActive && FGraphManager) {
        DWORD id = 0;
        if (SUCCEEDED(AddGraphToRot(FGraphManager.Get(), id))) FGraphEditID = id;
    }
    FGraphEdit = Value;
}

// A log that cannot be created leaves logging off and LogFile unchanged; the
// caller is not interrupted, since the log only serves diagnosis.
void TFilterGraph::SetLogFile(const std::string& Value) {
    if (FActive) {
        if (FGraphManager) FGraphManager->SetLogFile(0);
        FLogStream.reset();
        if (!Value.empty()) {
            try {
                FLogStream = std::make_unique<TLogFileStream>(Value);
            } catch (const Exception&) {
                if (FGraphManager) FGraphManager->SetLogFile(0);
                FLogStream.reset();
                return;
            }
            if (FGraphManager) FGraphManager->SetLogFile(static_cast<DWORD_PTR>(FLogStream->Handle()));
        }
    }
    FLogFile = Value;
}

}  // namespace vantaro
