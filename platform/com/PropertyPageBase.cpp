/*
 * Keeps an edited copy of each field's value between the objects and the frame. SetObjects fills
 * the copy, SetValue alters it and marks the field, and Apply sends the marked fields back through
 * their write functions. Three arrays run in parallel, so one index picks a field, its value and
 * its changed mark. The site, when there is one, hears when a value changes and when Apply has
 * finished.
 */
#include "PropertyPageBase.h"

#include <algorithm>

namespace vantaro {

// The sizes come from the member fields_, since the parameter is already moved from. This relies
// on fields_ being declared before values_ and changed_ in the class.
PropertyPageBase::PropertyPageBase(std::u16string title, std::vector<Field> fields)
    : title_(std::move(title)), fields_(std::move(fields)), values_(fields_.size()), changed_(fields_.size()) {}

HRESULT PropertyPageBase::SetPageSite(IPropertyPageSite* pPageSite) {
    site_ = ComPtr<IPropertyPageSite>(pPageSite);
    return S_OK;
}

HRESULT PropertyPageBase::Activate(HWND, const RECT*, BOOL) {
    if (active_) return E_UNEXPECTED;
    active_ = true;
    return S_OK;
}

HRESULT PropertyPageBase::Deactivate() {
    if (!active_) return E_UNEXPECTED;
    active_ = false;
    return S_OK;
}

HRESULT PropertyPageBase::GetPageInfo(PROPPAGEINFO* pPageInfo) {
    if (!pPageInfo) return E_POINTER;
    *pPageInfo = PROPPAGEINFO{};
    pPageInfo->pszTitle = CoTaskMemDupString(title_);
    if (!pPageInfo->pszTitle) return E_OUTOFMEMORY;
    // The height grows with the table: three fields give 40 + 30 * 3 = 130.
    pPageInfo->size = {360, static_cast<LONG>(40 + 30 * fields_.size())};
    return S_OK;
}

HRESULT PropertyPageBase::SetObjects(ULONG cObjects, IUnknown** ppUnk) {
    if (cObjects > 0 && !ppUnk) return E_POINTER;
    // Objects and values are gathered in locals and stored only after every check and read has
    // succeeded, so a failure leaves the page with its previous objects, values and marks.
    std::vector<ComPtr<IUnknown>> objects;
    for (ULONG i = 0; i < cObjects; ++i) {
        if (!ppUnk[i]) return E_POINTER;
        if (!Accepts(ppUnk[i])) return E_NOINTERFACE;
        objects.emplace_back(ppUnk[i]);
    }
    std::vector<PropertyValue> values(fields_.size());
    // With no objects the values stay at their defaults, 0 and empty text.
    if (!objects.empty()) {
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            if (HRESULT hr = fields_[i].read(objects.front().Get(), &values[i]); FAILED(hr)) return hr;
        }
    }
    objects_ = std::move(objects);
    values_ = std::move(values);
    std::fill(changed_.begin(), changed_.end(), false);
    return S_OK;
}

HRESULT PropertyPageBase::IsPageDirty() {
    return std::find(changed_.begin(), changed_.end(), true) != changed_.end() ? S_OK : S_FALSE;
}

HRESULT PropertyPageBase::Apply() {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (!changed_[i]) continue;
        for (auto& object : objects_) {
            // A failure leaves this field and the later ones marked, while earlier fields are
            // already done. The next Apply writes this field to every object again, including
            // those that had accepted it.
            if (HRESULT hr = fields_[i].write(object.Get(), values_[i]); FAILED(hr)) return hr;
        }
        changed_[i] = false;
    }
    if (site_) site_->OnStatusChange(PROPPAGESTATUS_CLEAN);
    return S_OK;
}

HRESULT PropertyPageBase::GetField(ULONG index, PropertyField* field) {
    if (!field) return E_POINTER;
    if (index >= fields_.size()) return E_INVALIDARG;
    *field = fields_[index].description;
    return S_OK;
}

HRESULT PropertyPageBase::GetValue(ULONG index, PropertyValue* value) {
    if (!value) return E_POINTER;
    if (index >= fields_.size()) return E_INVALIDARG;
    *value = values_[index];
    return S_OK;
}

HRESULT PropertyPageBase::SetValue(ULONG index, const PropertyValue& value) {
    if (index >= fields_.size()) return E_INVALIDARG;
    const PropertyField& field = fields_[index].description;
    if (field.readOnly) return E_ACCESSDENIED;
    // Both bounds are allowed, and text values are not range checked.
    if (field.kind == PropertyField::Kind::Number && (value.number < field.low || value.number > field.high))
        return E_INVALIDARG;
    // The comparison is with the page's value, not the object's. Changing 5 to 6 and back to 5
    // therefore leaves the field marked.
    if (value == values_[index]) return S_OK;
    values_[index] = value;
    changed_[index] = true;
    if (site_) site_->OnStatusChange(PROPPAGESTATUS_DIRTY);
    return S_OK;
}

}  // namespace vantaro
