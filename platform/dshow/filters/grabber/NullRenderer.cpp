#include "platform/dshow/filters/grabber/NullRenderer.h"

#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/Uuids.h"

namespace vantaro {

NullRenderer::NullRenderer() : RendererBase(CLSID_NullRenderer, u"In") {}

NullRenderer::NullRenderer(const AM_MEDIA_TYPE& accepted) : NullRenderer() {
    accepted_.majortype = accepted.majortype;
    accepted_.subtype = accepted.subtype;
}

NullRenderer::~NullRenderer() = default;

HRESULT NullRenderer::CheckPinType(PinBase*, const AM_MEDIA_TYPE& mt) {
    return MediaTypeMatches(accepted_, mt) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT NullRenderer::Render(InputPinBase*, const SamplePtr&, bool) { return S_OK; }

}  // namespace vantaro
