// Objects that can tell their class id, the root of the persistence interfaces.
#pragma once

#include "Unknown.h"

namespace vantaro {

struct IPersist : IUnknown {
    VANTARO_INTERFACE("{0000010C-0000-0000-C000-000000000046}", IUnknown)
    virtual HRESULT GetClassID(CLSID* pClassID) = 0;
};

}  // namespace vantaro
