// The null renderer (CLSID_NullRenderer): ends a stream without showing or playing
// it, each sample taken when it is due, so that a graph with no window or sound
// device still pre-rolls, runs and completes like any other (a sample grabber in
// front of it sees every frame). It takes any type. Made for one filter's output
// (onlyFrom), it takes no other connection, so that building a graph around it
// never ends some other stream in it. Never chosen by intelligent connect: it is
// added on purpose.
#pragma once

#include "platform/dshow/base/RendererBase.h"

namespace vantaro {

class NullRenderer : public RendererBase {
public:
    NullRenderer();
    // onlyFrom is compared, never used: it need not outlive the renderer.
    explicit NullRenderer(IBaseFilter* onlyFrom);
    ~NullRenderer() override;

    HRESULT CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) override;
    HRESULT ConnectPin(PinBase* pin, IPin* peer) override;

protected:
    HRESULT Render(InputPinBase* pin, const SamplePtr& sample, bool prerolled) override;

private:
    const void* onlyFrom_ = nullptr;
};

}  // namespace vantaro
