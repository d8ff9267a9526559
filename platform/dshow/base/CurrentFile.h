// A file source's answer to IFileSourceFilter::GetCurFile: the loaded file's name (the
// caller's, CoTaskMemFree) and, when asked, the byte-stream type a file is read as.
// E_FAIL while nothing is loaded.
#pragma once

#include "platform/dshow/interfaces/FilterInterfaces.h"

#include <string_view>

namespace vantaro {

HRESULT AnswerCurrentFile(bool loaded, std::u16string_view fileName, LPWSTR* ppszFileName, AM_MEDIA_TYPE* pmt);

}  // namespace vantaro
