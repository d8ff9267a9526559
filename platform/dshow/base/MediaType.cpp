/*
 * Manages the two things a media type owns, its format block and a reference on pUnk, and compares
 * types. Creating goes through CopyMediaType and deleting through FreeMediaType, so each side of
 * the ownership is handled in one place.
 */
#include "platform/dshow/base/MediaType.h"

#include "platform/com/TaskMem.h"

#include <cstring>

namespace vantaro {

void FreeMediaType(AM_MEDIA_TYPE& mt) {
    if (mt.pbFormat) CoTaskMemFree(mt.pbFormat);
    mt.pbFormat = nullptr;
    mt.cbFormat = 0;
    if (mt.pUnk) mt.pUnk->Release();
    mt.pUnk = nullptr;
}

HRESULT CopyMediaType(AM_MEDIA_TYPE* dst, const AM_MEDIA_TYPE* src) {
    if (!dst || !src) return E_POINTER;
    if (dst == src) return S_OK;
    *dst = *src;
    // The structure copy still points at the source's block; clearing it keeps two types from
    // owning the same memory.
    dst->pbFormat = nullptr;
    dst->cbFormat = 0;
    if (src->cbFormat && src->pbFormat) {
        dst->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(src->cbFormat));
        if (!dst->pbFormat) {
            // No reference has been taken yet, so a later FreeMediaType on dst must not release
            // the source's.
            dst->pUnk = nullptr;
            return E_OUTOFMEMORY;
        }
        std::memcpy(dst->pbFormat, src->pbFormat, src->cbFormat);
        dst->cbFormat = src->cbFormat;
    }
    if (dst->pUnk) dst->pUnk->AddRef();
    return S_OK;
}

AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* src) {
    if (!src) return nullptr;
    void* memory = CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE));
    if (!memory) return nullptr;
    auto* pmt = new (memory) AM_MEDIA_TYPE{};
    if (FAILED(CopyMediaType(pmt, src))) {
        // Freeing the raw memory is enough: a failed copy leaves no block and no reference behind.
        CoTaskMemFree(memory);
        return nullptr;
    }
    return pmt;
}

void DeleteMediaType(AM_MEDIA_TYPE* pmt) {
    if (!pmt) return;
    FreeMediaType(*pmt);
    pmt->~AM_MEDIA_TYPE();
    CoTaskMemFree(pmt);
}

BYTE* AllocFormatBuffer(AM_MEDIA_TYPE& mt, ULONG cb) {
    if (mt.pbFormat) CoTaskMemFree(mt.pbFormat);
    mt.pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(cb));
    mt.cbFormat = mt.pbFormat ? cb : 0;
    if (mt.pbFormat) std::memset(mt.pbFormat, 0, cb);
    return mt.pbFormat;
}

bool MediaTypeMatches(const AM_MEDIA_TYPE& a, const AM_MEDIA_TYPE& b) {
    if (a.majortype != GUID_NULL && a.majortype != b.majortype) return false;
    if (a.subtype != GUID_NULL && a.subtype != b.subtype) return false;
    // A null format type in a skips the block as well. Otherwise sizes are compared first, so
    // memcmp reads the same length from both.
    if (a.formattype != GUID_NULL) {
        if (a.formattype != b.formattype || a.cbFormat != b.cbFormat) return false;
        if (a.cbFormat && std::memcmp(a.pbFormat, b.pbFormat, a.cbFormat) != 0) return false;
    }
    return true;
}

}  // namespace vantaro
