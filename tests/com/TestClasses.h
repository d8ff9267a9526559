// Small classes the object model tests register and create.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/com/PersistStream.h"

#include <string>

namespace vantaro::test {

inline constexpr CLSID CLSID_TestNote = MakeGuid("{8E1B2C3D-4A5F-4E60-9A7B-8C9D0E1F2A3B}");

// A note that persists its text: a 32-bit length, then the bytes.
class TestNote : public ComObject<IPersistStream> {
public:
    std::string text;
    // A new note counts as unsaved until a Load succeeds or a Save is told to clear the flag.
    bool dirty = true;
    HRESULT loadResult = S_OK;  // set to script a failing Load

    HRESULT GetClassID(CLSID* pClassID) override {
        if (!pClassID) return E_POINTER;
        *pClassID = CLSID_TestNote;
        return S_OK;
    }
    HRESULT IsDirty() override { return dirty ? S_OK : S_FALSE; }
    // Reads the length, checks it and then reads the bytes straight into text. A stream may report
    // success with fewer bytes than asked for, so got is compared as well. The dirty flag is
    // cleared only after both reads.
    HRESULT Load(IStream* stream) override {
        if (FAILED(loadResult)) return loadResult;
        DWORD size = 0;
        ULONG got = 0;
        if (FAILED(stream->Read(&size, sizeof size, &got)) || got != sizeof size) return STG_E_READFAULT;
        // The length is checked before it sizes the buffer. 1 << 20 is 1048576 bytes, and exactly
        // that many still pass.
        if (size > 1 << 20) return STG_E_DOCFILECORRUPT;
        text.assign(size, '\0');
        if (FAILED(stream->Read(text.data(), size, &got)) || got != size) return STG_E_READFAULT;
        dirty = false;
        return S_OK;
    }
    // Writes the layout Load expects: "abc" becomes a 4-byte length of 3 and then 3 bytes, 7 in
    // all, which is also what GetSizeMax reports.
    HRESULT Save(IStream* stream, BOOL clearDirty) override {
        DWORD size = static_cast<DWORD>(text.size());
        HRESULT hr = stream->Write(&size, sizeof size, nullptr);
        if (SUCCEEDED(hr)) hr = stream->Write(text.data(), size, nullptr);
        if (SUCCEEDED(hr) && clearDirty) dirty = false;
        return hr;
    }
    HRESULT GetSizeMax(ULONGLONG* size) override {
        if (!size) return E_POINTER;
        *size = sizeof(DWORD) + text.size();
        return S_OK;
    }
};

}  // namespace vantaro::test
