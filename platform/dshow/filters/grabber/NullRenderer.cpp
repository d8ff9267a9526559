/*
 * Accepts every type and drops every sample; its one decision falls at connection time, where a
 * renderer made for one filter turns away the pins of others.
 */
#include "platform/dshow/filters/grabber/NullRenderer.h"

#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/Uuids.h"

namespace vantaro {

NullRenderer::NullRenderer() : RendererBase(CLSID_NullRenderer, u"In") {}

NullRenderer::NullRenderer(IBaseFilter* onlyFrom) : NullRenderer() { onlyFrom_ = onlyFrom; }

NullRenderer::~NullRenderer() = default;

HRESULT NullRenderer::CheckPinType(PinBase*, const AM_MEDIA_TYPE&) { return S_OK; }

HRESULT NullRenderer::ConnectPin(PinBase*, IPin* peer) {
    if (!onlyFrom_) return S_OK;
    PIN_INFO info{};
    if (!peer || FAILED(peer->QueryPinInfo(&info))) return VFW_E_TYPE_NOT_ACCEPTED;
    const bool fromIt = info.pFilter && static_cast<const void*>(info.pFilter) == onlyFrom_;
    // QueryPinInfo hands out a counted reference to the filter; without this release each
    // connection attempt would leak one.
    if (info.pFilter) info.pFilter->Release();
    return fromIt ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT NullRenderer::Render(InputPinBase*, const SamplePtr&, bool) { return S_OK; }

}  // namespace vantaro
