// What a file says about its content in its own tags, asked of the filter that
// read the file. Only the title is offered: players show it in place of the
// file's name.
#pragma once

#include "platform/com/Unknown.h"

namespace vantaro {

struct IAMMediaContent : IUnknown {
    VANTARO_INTERFACE("{FA2AA8F4-8B62-11D0-A520-000000000000}", IUnknown)
    // *pszTitle from CoTaskMemAlloc. VFW_E_NOT_FOUND when the file has no title
    // tag (or an empty one); E_FAIL before a file is loaded.
    virtual HRESULT get_Title(LPWSTR* pszTitle) = 0;
};

}  // namespace vantaro
