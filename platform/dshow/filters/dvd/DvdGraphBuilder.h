// The DVD graph builder: owns a filter graph and renders a DVD-Video volume into
// it, all streams from one navigator:
//   navigator Video      -> video decoder -> renderer
//   navigator Audio      -> audio decoder -> audio renderer
//   navigator SubPicture -> sub-picture decoder -> the same renderer
//   video decoder's line-21 output (when it has one) -> line-21 decoder -> the same renderer
// A video renderer (Video Mixing Renderer or Video Renderer) or audio renderer
// already in the graph with a free input is used, so that an application (or a
// component that put its own renderer in the graph) gets the picture where it
// wants it. Otherwise the renderer is the Video Mixing Renderer when that class
// is registered, else the Video Renderer (then sub-pictures and captions have
// nowhere to go and are reported as not rendered). Filters are made by class id.
//
// RenderDvdVideoVolume fills AM_DVD_RENDERSTATUS with what happened: S_OK when
// every stream was rendered, S_FALSE when some were not (the status names them),
// VFW_E_DVD_RENDERFAIL when no volume was found (bDvdVolUnknown for a null path,
// bDvdVolInvalid for a named one that is no DVD-Video volume) or nothing could be
// rendered, VFW_E_DVD_DECNOTENOUGH for AM_DVD_HWDEC_ONLY (there are no hardware
// decoders). Rendering again first takes out what the last render added.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/dshow/interfaces/DvdInterfaces.h"
#include "platform/dshow/interfaces/FilterInterfaces.h"

#include <vector>

namespace vantaro {

class DvdGraphBuilder : public ComObject<IDvdGraphBuilder> {
public:
    HRESULT GetFiltergraph(IGraphBuilder** ppGB) override;
    // The navigator's interfaces (IDvdControl2, IDvdInfo2), then the video
    // renderer's, then the audio renderer's. VFW_E_DVD_GRAPHNOTREADY before a render.
    HRESULT GetDvdInterface(REFIID riid, void** ppvIF) override;
    HRESULT RenderDvdVideoVolume(LPCWSTR lpcwszPathName, DWORD dwFlags, AM_DVD_RENDERSTATUS* pStatus) override;

private:
    HRESULT EnsureGraph();
    void EmptyGraph();

    ComPtr<IGraphBuilder> graph_;
    ComPtr<IBaseFilter> navigator_;
    ComPtr<IBaseFilter> videoRenderer_;
    ComPtr<IBaseFilter> audioRenderer_;
    std::vector<ComPtr<IBaseFilter>> added_;  // the filters the last render put in the graph
};

}  // namespace vantaro
