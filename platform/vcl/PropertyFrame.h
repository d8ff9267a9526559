// The property frame: shows the property pages of objects as the tabs of one
// modal dialog, with OK, Cancel and Apply.
//
// Each page class is made through the class registry and given the objects; its
// fields (IPropertyPageFields) become controls: a spin box for a number within
// its range, a line edit for a text, a label for a fact. Every control is named
// (QObject::objectName) after its field's label, each tab after its page's
// title. A change goes to the page at once; Apply, and OK, write the changed
// pages to the objects. When a page cannot be written the dialog stays open and
// says so; the other pages' values are written all the same.
#pragma once

#include "platform/com/Unknown.h"

#include <string_view>

namespace vantaro {

// The dialog's title is lpszCaption; x, y place it relative to hwndOwner (0 for
// none). Returns once the dialog is closed: S_OK, or the failure of making or
// handing the objects to a page (nothing is shown then). lcid and the reserved
// arguments are not used.
HRESULT OleCreatePropertyFrame(HWND hwndOwner, UINT x, UINT y, LPCWSTR lpszCaption, ULONG cObjects, IUnknown** ppUnk,
                               ULONG cPages, const CLSID* pPageClsID, DWORD lcid, DWORD dwReserved,
                               void* pvReserved);

// Shows the pages the object names through ISpecifyPropertyPages: E_NOINTERFACE
// when it has no such interface, S_FALSE when it names no page.
HRESULT ShowPropertyPages(HWND hwndOwner, IUnknown* object, std::u16string_view caption);

}  // namespace vantaro
