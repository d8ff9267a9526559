// Asking an object for a service it can reach, which need not be one of its
// own interfaces (the media graph passes such requests on to its site).
#pragma once

#include "Unknown.h"

namespace vantaro {

struct IServiceProvider : IUnknown {
    VANTARO_INTERFACE("{6D5140C1-7436-11CE-8034-00AA006009FA}", IUnknown)
    // The service guidService as interface riid; E_NOINTERFACE when not offered.
    virtual HRESULT QueryService(REFGUID guidService, REFIID riid, void** ppvObject) = 0;
};

inline constexpr IID IID_IServiceProvider = IServiceProvider::iid;

}  // namespace vantaro
