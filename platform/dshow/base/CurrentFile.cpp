/*
 * Answers with a copy of the file name and, if asked, a stream type without a format block. The
 * name is set to null before anything can fail, and the type is written only on success.
 */
#include "platform/dshow/base/CurrentFile.h"

#include "platform/com/TaskMem.h"
#include "platform/dshow/base/MediaType.h"

namespace vantaro {

HRESULT AnswerCurrentFile(bool loaded, std::u16string_view fileName, LPWSTR* ppszFileName, AM_MEDIA_TYPE* pmt) {
    if (!ppszFileName) return E_POINTER;
    *ppszFileName = nullptr;
    if (!loaded) return E_FAIL;
    *ppszFileName = CoTaskMemDupString(fileName);
    if (!*ppszFileName) return E_OUTOFMEMORY;
    if (pmt) {
        *pmt = AM_MEDIA_TYPE{};
        pmt->majortype = MEDIATYPE_Stream;
        pmt->subtype = MEDIASUBTYPE_None;
        pmt->formattype = FORMAT_None;
    }
    return S_OK;
}

}  // namespace vantaro
