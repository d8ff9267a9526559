// Objects that save their state into a stream and load it back
// (see OleSaveToStream / OleLoadFromStream).
#pragma once

#include "Persist.h"
#include "Stream.h"

namespace vantaro {

struct IPersistStream : IPersist {
    VANTARO_INTERFACE("{00000109-0000-0000-C000-000000000046}", IPersist)
    // S_OK when changed since the last save, S_FALSE when not.
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* pStm) = 0;
    virtual HRESULT Save(IStream* pStm, BOOL fClearDirty) = 0;
    virtual HRESULT GetSizeMax(ULONGLONG* pcbSize) = 0;
};

inline constexpr IID IID_IPersistStream = IPersistStream::iid;

}  // namespace vantaro
