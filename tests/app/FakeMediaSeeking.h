// A seeking interface with a scripted duration that records the seeks it is asked
// for, so the video form's seek arithmetic can be checked exactly.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"

#include <vector>

namespace vantaro {

// The tests set the result fields, let the form call in and then read what was recorded. Only
// GetDuration and SetPositions do any work.
class FakeMediaSeeking : public ComObject<IMediaSeeking> {
public:
    struct Seek {
        LONGLONG current;
        DWORD currentFlags;
        LONGLONG stop;
        DWORD stopFlags;
    };

    LONGLONG duration = 0;
    HRESULT durationResult = S_OK;
    HRESULT seekResult = S_OK;
    // Counts failed calls as well, so zero proves that the interface was not asked.
    int durationCalls = 0;
    std::vector<Seek> seeks;

    HRESULT GetDuration(LONGLONG* pDuration) override {
        ++durationCalls;
        // On failure *pDuration stays untouched, so a caller that ignores the result works with
        // its own old value.
        if (FAILED(durationResult)) return durationResult;
        *pDuration = duration;
        return S_OK;
    }
    HRESULT SetPositions(LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop, DWORD dwStopFlags) override {
        // Recorded before the scripted result is returned, so a failing seek shows up too. Both
        // pointers are read and must not be null.
        seeks.push_back({*pCurrent, dwCurrentFlags, *pStop, dwStopFlags});
        return seekResult;
    }

    // The rest fails with E_NOTIMPL, so a form that came to depend on one of these calls would get
    // an error, not a made-up value.
    HRESULT GetCapabilities(DWORD*) override { return E_NOTIMPL; }
    HRESULT CheckCapabilities(DWORD*) override { return E_NOTIMPL; }
    HRESULT IsFormatSupported(const GUID*) override { return E_NOTIMPL; }
    HRESULT GetTimeFormat(GUID*) override { return E_NOTIMPL; }
    HRESULT SetTimeFormat(const GUID*) override { return E_NOTIMPL; }
    HRESULT GetStopPosition(LONGLONG*) override { return E_NOTIMPL; }
    HRESULT GetCurrentPosition(LONGLONG*) override { return E_NOTIMPL; }
    HRESULT GetPositions(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }
    HRESULT GetAvailable(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }
    HRESULT SetRate(double) override { return E_NOTIMPL; }
    HRESULT GetRate(double*) override { return E_NOTIMPL; }
};

}  // namespace vantaro
