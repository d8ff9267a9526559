// The null renderer (CLSID_NullRenderer): ends a stream without showing or playing
// it, each sample taken when it is due, so that a graph with no window or sound
// device still pre-rolls, runs and completes like any other (a sample grabber in
// front of it sees every frame). It takes any type, or only those matching the
// partial type it is made with (GUID_NULL members match anything). Never chosen
// by intelligent connect: it is added on purpose.
#pragma once

#include "platform/dshow/base/RendererBase.h"

namespace vantaro {

class NullRenderer : public RendererBase {
public:
    NullRenderer();
    explicit NullRenderer(const AM_MEDIA_TYPE& accepted);
    ~NullRenderer() override;

    HRESULT CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) override;

protected:
    HRESULT Render(InputPinBase* pin, const SamplePtr& sample, bool prerolled) override;

private:
    AM_MEDIA_TYPE accepted_{};
};

}  // namespace vantaro
