// Enumerates a pin's preferred media types, copied when the enumerator is made.
// Each type handed out is a fresh CreateMediaType copy the caller frees with
// DeleteMediaType.
#pragma once

#include "platform/dshow/base/MediaType.h"
#include "platform/com/ComObject.h"

#include <vector>

namespace vantaro {

class EnumMediaTypes : public ComObject<IEnumMediaTypes> {
public:
    // Takes ownership of the types (their format blocks are freed with the enumerator).
    explicit EnumMediaTypes(std::vector<AM_MEDIA_TYPE> types, std::size_t position = 0);
    ~EnumMediaTypes() override;

    HRESULT Next(ULONG cMediaTypes, AM_MEDIA_TYPE** ppMediaTypes, ULONG* pcFetched) override;
    HRESULT Skip(ULONG cMediaTypes) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumMediaTypes** ppEnum) override;

private:
    std::vector<AM_MEDIA_TYPE> types_;
    std::size_t position_;
};

}  // namespace vantaro
