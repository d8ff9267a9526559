// Property pages: an object that has settings a user may see and change names
// the classes of its pages (ISpecifyPropertyPages::GetPages); a frame makes each
// page from the class registry, hands it the objects (IPropertyPage::SetObjects)
// and shows the pages as tabs of one dialog (PropertyFrame.h in the form
// framework).
//
// A page here does not make windows of its own: it describes its settings as
// fields (IPropertyPageFields), and the frame builds the controls for them. So a
// page can live beside the object it edits, in a layer that has no widgets.
// Activate, Deactivate, Show and Move only follow the frame's state for that
// reason.
#pragma once

#include "TaskMem.h"
#include "Unknown.h"

#include <initializer_list>
#include <string>

namespace vantaro {

// A counted array of GUIDs; pElems is from CoTaskMemAlloc and the caller frees it.
struct CAUUID {
    ULONG cElems = 0;
    GUID* pElems = nullptr;
};

// What a page tells its frame about itself; pszTitle is from CoTaskMemAlloc and
// the caller frees it.
struct PROPPAGEINFO {
    ULONG cb = sizeof(PROPPAGEINFO);
    LPWSTR pszTitle = nullptr;
    SIZE size{};
};

// IPropertyPageSite::OnStatusChange flags.
inline constexpr DWORD PROPPAGESTATUS_DIRTY = 0x01;
inline constexpr DWORD PROPPAGESTATUS_VALIDATE = 0x02;
inline constexpr DWORD PROPPAGESTATUS_CLEAN = 0x04;

// The frame, as one page sees it.
struct IPropertyPageSite : IUnknown {
    VANTARO_INTERFACE("{B196B28C-BAB4-101A-B69C-00AA00341D07}", IUnknown)
    virtual HRESULT OnStatusChange(DWORD dwFlags) = 0;
};

struct IPropertyPage : IUnknown {
    VANTARO_INTERFACE("{B196B28D-BAB4-101A-B69C-00AA00341D07}", IUnknown)
    // The page keeps a reference to the site until SetPageSite(nullptr).
    virtual HRESULT SetPageSite(IPropertyPageSite* pPageSite) = 0;
    virtual HRESULT Activate(HWND hWndParent, const RECT* pRect, BOOL bModal) = 0;
    virtual HRESULT Deactivate() = 0;
    virtual HRESULT GetPageInfo(PROPPAGEINFO* pPageInfo) = 0;
    // The objects the page edits (cObjects 0 lets them go); E_NOINTERFACE when
    // one of them lacks what the page needs.
    virtual HRESULT SetObjects(ULONG cObjects, IUnknown** ppUnk) = 0;
    virtual HRESULT Show(UINT nCmdShow) = 0;
    virtual HRESULT Move(const RECT* pRect) = 0;
    // S_OK when a value has changed since the last Apply, S_FALSE otherwise.
    virtual HRESULT IsPageDirty() = 0;
    // Writes the changed values to every object; the first failure is returned
    // and the page stays dirty.
    virtual HRESULT Apply() = 0;
};

// Where an object says which pages it has.
struct ISpecifyPropertyPages : IUnknown {
    VANTARO_INTERFACE("{B196B28B-BAB4-101A-B69C-00AA00341D07}", IUnknown)
    virtual HRESULT GetPages(CAUUID* pPages) = 0;
};

// One setting of a page: a whole number within [low, high], or a text. A
// read-only field shows a fact about the object.
struct PropertyField {
    enum class Kind { Number, Text };
    std::string label;  // UTF-8, unique within its page
    Kind kind = Kind::Number;
    LONG low = 0;
    LONG high = 0;
    bool readOnly = false;
};

struct PropertyValue {
    LONG number = 0;
    std::string text;  // UTF-8
    bool operator==(const PropertyValue&) const = default;
};

// How a page describes its settings to the frame. Values are the page's own
// until Apply writes them to the objects.
struct IPropertyPageFields : IUnknown {
    VANTARO_INTERFACE("{6F0C6A52-3B1E-4E8D-9A57-2D41C9E0B7A3}", IUnknown)
    virtual ULONG FieldCount() = 0;
    // E_INVALIDARG for an index past the end.
    virtual HRESULT GetField(ULONG index, PropertyField* field) = 0;
    virtual HRESULT GetValue(ULONG index, PropertyValue* value) = 0;
    // E_INVALIDARG for a number outside the field's range, E_ACCESSDENIED for a
    // read-only field. A new value makes the page dirty and tells the site.
    virtual HRESULT SetValue(ULONG index, const PropertyValue& value) = 0;
};

// Fills pages with the given class ids, for an ISpecifyPropertyPages::GetPages.
inline HRESULT FillPages(CAUUID* pages, std::initializer_list<CLSID> ids) {
    if (!pages) return E_POINTER;
    pages->cElems = 0;
    pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID) * ids.size()));
    if (!pages->pElems) return E_OUTOFMEMORY;
    for (const CLSID& id : ids) pages->pElems[pages->cElems++] = id;
    return S_OK;
}

}  // namespace vantaro
