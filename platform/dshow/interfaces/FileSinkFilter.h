// A filter that writes a file: it is told the file's name before it runs.
#pragma once

#include "platform/dshow/interfaces/FilterInterfaces.h"

namespace vantaro {

struct IFileSinkFilter : IUnknown {
    VANTARO_INTERFACE("{A2104830-7C70-11CF-8BCE-00AA00A3F1A6}", IUnknown)
    // While stopped. pmt may say what to write; null lets the filter choose.
    virtual HRESULT SetFileName(LPCWSTR pszFileName, const AM_MEDIA_TYPE* pmt) = 0;
    // *ppszFileName from CoTaskMemAlloc; pmt (optional) receives a type to free with FreeMediaType.
    virtual HRESULT GetCurFile(LPWSTR* ppszFileName, AM_MEDIA_TYPE* pmt) = 0;
};

}  // namespace vantaro
