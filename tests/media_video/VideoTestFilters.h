// Filters for building video graphs by hand: a source of raw video, a stand-in
// for the Video Mixing Renderer (inputs only, and a window the control can place),
// closed-caption decoders of either class, and an overlay mixer that refuses its
// input or output connections.
#pragma once

#include "platform/dshow/base/FilterBase.h"
#include "platform/dshow/interfaces/VideoInterfaces.h"
#include "platform/dshow/filters/video_output/OverlayMixer.h"

#include <string>

namespace vantaro::test {

inline constexpr CLSID kTestSourceClass = MakeGuid("{5C0A7E11-0000-4000-8000-00000000A001}");

// One output pin, "Output", offering RGB32 top-down video of the given size.
class TestVideoSource : public FilterBase {
public:
    TestVideoSource(int width, int height);
    ~TestVideoSource() override;
    HRESULT CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) override;
    HRESULT GetPinType(PinBase* pin, int index, AM_MEDIA_TYPE* mt) override;

private:
    int width_;
    int height_;
};

// Class CLSID_VideoMixingRenderer with `inputs` input pins ("VMR Input0", ...)
// taking raw video, and a window interface that records how it is placed.
class TestMixingRenderer : public FilterBase, public IVideoWindow {
public:
    explicit TestMixingRenderer(int inputs);
    ~TestMixingRenderer() override;
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return FilterBase::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return FilterBase::AddRef(); }
    ULONG Release() override { return FilterBase::Release(); }
    HRESULT CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) override;

    HRESULT put_Caption(LPCWSTR) override { return S_OK; }
    HRESULT get_Caption(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT put_WindowStyle(LONG) override { return S_OK; }
    HRESULT get_WindowStyle(LONG*) override { return E_NOTIMPL; }
    HRESULT put_WindowStyleEx(LONG) override { return S_OK; }
    HRESULT get_WindowStyleEx(LONG*) override { return E_NOTIMPL; }
    HRESULT put_AutoShow(LONG) override { return S_OK; }
    HRESULT get_AutoShow(LONG*) override { return E_NOTIMPL; }
    HRESULT put_Visible(LONG) override { return S_OK; }
    HRESULT get_Visible(LONG*) override { return E_NOTIMPL; }
    HRESULT put_Owner(OAHWND Owner) override;
    HRESULT get_Owner(OAHWND*) override { return E_NOTIMPL; }
    HRESULT put_MessageDrain(OAHWND) override { return S_OK; }
    HRESULT get_MessageDrain(OAHWND*) override { return E_NOTIMPL; }
    HRESULT SetWindowPosition(LONG Left, LONG Top, LONG Width, LONG Height) override;
    HRESULT GetWindowPosition(LONG*, LONG*, LONG*, LONG*) override { return E_NOTIMPL; }
    HRESULT HideCursor(LONG) override { return S_OK; }
    HRESULT IsCursorHidden(LONG*) override { return E_NOTIMPL; }

    OAHWND owner = 0;
    RECT position{};
    int placements = 0;

protected:
    void* QueryOther(REFIID riid) override;
};

// A closed-caption decoder of class `clsid` (CLSID_Line21Decoder or
// CLSID_Line21Decoder2): "Input" takes raw video, "Output" gives it on.
class TestCaptionDecoder : public FilterBase {
public:
    explicit TestCaptionDecoder(const CLSID& clsid);
    ~TestCaptionDecoder() override;
    HRESULT CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) override;
    HRESULT GetPinType(PinBase* pin, int index, AM_MEDIA_TYPE* mt) override;
};

// The real overlay mixer, except that it refuses every connection of its pins of
// one direction.
class RefusingMixer : public OverlayMixer {
public:
    explicit RefusingMixer(PIN_DIRECTION refused) : refused_(refused) {}
    HRESULT CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) override;

private:
    PIN_DIRECTION refused_;
};

// The real overlay mixer, except that it will not join a graph.
class UnjoinableMixer : public OverlayMixer {
public:
    static constexpr HRESULT kRefusal = E_UNEXPECTED;
    HRESULT JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pName) override {
        return pGraph ? kRefusal : OverlayMixer::JoinFilterGraph(pGraph, pName);
    }
};

}  // namespace vantaro::test
