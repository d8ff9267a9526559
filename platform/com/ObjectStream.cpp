/*
 * Stores an object as its class id followed by its own data, and rebuilds it from that. The two
 * byte converters mirror each other, so they must change together. The stream's position links the
 * steps: the object loads from where the class id ended. The first step that fails ends the call
 * with its error.
 */
#include "ObjectStream.h"

#include "CoCreateInstance.h"
#include "ComPtr.h"

#include <array>

namespace vantaro {

namespace {

// Shifts fix the byte order whatever the host's: Data1 0x00000109 becomes 09 01 00 00. Data4 is
// bytes already and keeps its order.
std::array<BYTE, 16> ClassBytes(const CLSID& id) {
    std::array<BYTE, 16> b{};
    for (int i = 0; i < 4; ++i) b[i] = static_cast<BYTE>(id.Data1 >> (8 * i));
    for (int i = 0; i < 2; ++i) b[4 + i] = static_cast<BYTE>(id.Data2 >> (8 * i));
    for (int i = 0; i < 2; ++i) b[6 + i] = static_cast<BYTE>(id.Data3 >> (8 * i));
    for (int i = 0; i < 8; ++i) b[8 + i] = id.Data4[i];
    return b;
}

CLSID ClassFromBytes(const std::array<BYTE, 16>& b) {
    CLSID id{};
    // Starts at the highest byte, so 09 01 00 00 builds up as 0, 0, 1, 0x109.
    for (int i = 3; i >= 0; --i) id.Data1 = (id.Data1 << 8) | b[i];
    id.Data2 = static_cast<std::uint16_t>(b[4] | (b[5] << 8));
    id.Data3 = static_cast<std::uint16_t>(b[6] | (b[7] << 8));
    for (int i = 0; i < 8; ++i) id.Data4[i] = b[8 + i];
    return id;
}

}  // namespace

HRESULT WriteClassStm(IStream* pStm, REFCLSID rclsid) {
    if (!pStm) return E_POINTER;
    auto bytes = ClassBytes(rclsid);
    ULONG written = 0;
    HRESULT hr = pStm->Write(bytes.data(), bytes.size(), &written);
    if (FAILED(hr)) return hr;
    return written == bytes.size() ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT ReadClassStm(IStream* pStm, CLSID* pclsid) {
    if (!pStm || !pclsid) return E_POINTER;
    std::array<BYTE, 16> bytes{};
    ULONG read = 0;
    HRESULT hr = pStm->Read(bytes.data(), bytes.size(), &read);
    if (FAILED(hr)) return hr;
    // A read can succeed and still come up short; *pclsid is then left untouched.
    if (read != bytes.size()) return STG_E_READFAULT;
    *pclsid = ClassFromBytes(bytes);
    return S_OK;
}

HRESULT OleSaveToStream(IPersistStream* pPStm, IStream* pStm) {
    if (!pPStm || !pStm) return E_POINTER;
    CLSID clsid{};
    HRESULT hr = pPStm->GetClassID(&clsid);
    if (FAILED(hr)) return hr;
    hr = WriteClassStm(pStm, clsid);
    if (FAILED(hr)) return hr;
    return pPStm->Save(pStm, TRUE);
}

HRESULT OleLoadFromStream(IStream* pStm, REFIID iidInterface, void** ppvObj) {
    // Checked apart from pStm, so that *ppvObj can be nulled before any later failure returns.
    if (!ppvObj) return E_POINTER;
    *ppvObj = nullptr;
    if (!pStm) return E_POINTER;
    CLSID clsid{};
    HRESULT hr = ReadClassStm(pStm, &clsid);
    if (FAILED(hr)) return hr;
    ComPtr<IPersistStream> object;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IPersistStream::iid, object.PutVoid());
    if (FAILED(hr)) return hr;
    hr = object->Load(pStm);
    if (FAILED(hr)) return hr;
    return object->QueryInterface(iidInterface, ppvObj);
}

}  // namespace vantaro
