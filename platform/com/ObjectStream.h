// Saving an object into a stream so that it can be recreated later, even by
// another run of the program: the class id (16 bytes, the usual little-endian
// layout) followed by whatever the object's IPersistStream::Save writes.
// Loading creates the class through the class registry, so the class must be
// registered by the time the stream is read.
#pragma once

#include "PersistStream.h"

namespace vantaro {

// Writes / reads a class id at the stream's position. ReadClassStm gives
// STG_E_READFAULT when the stream ends first.
HRESULT WriteClassStm(IStream* pStm, REFCLSID rclsid);
HRESULT ReadClassStm(IStream* pStm, CLSID* pclsid);

// The object's class id (IPersist::GetClassID), then its data (Save with
// fClearDirty). E_POINTER for a null argument; otherwise the first failure.
HRESULT OleSaveToStream(IPersistStream* pPStm, IStream* pStm);

// Reads the class id, creates the object (CoCreateInstance), loads it from the
// rest of the stream and returns its interface riid in *ppvObj. Failures:
// STG_E_READFAULT for a short stream, REGDB_E_CLASSNOTREG for an unknown
// class, E_NOINTERFACE when the object cannot persist itself to a stream or
// lacks riid, or the object's own Load failure. *ppvObj is null on failure.
HRESULT OleLoadFromStream(IStream* pStm, REFIID iidInterface, void** ppvObj);

}  // namespace vantaro
