// The protocol of a property page that edits its objects through a table of
// fields: a page class passes its title and fields, each with the functions that
// read the value from an object and write it back, and fills in nothing else.
//
// SetObjects asks every object for what the page needs (Accepts) and reads the
// values from the first one; SetValue keeps a value on the page and marks it
// changed; Apply writes the changed values to every object, in field order.
// Calls come from the frame's thread, one at a time.
#pragma once

#include "ComObject.h"
#include "PropertyPages.h"

#include <functional>
#include <vector>

namespace vantaro {

class PropertyPageBase : public ComObject<IPropertyPage, IPropertyPageFields> {
public:
    struct Field {
        PropertyField description;
        std::function<HRESULT(IUnknown* object, PropertyValue* value)> read;
        // Unused for a read-only field.
        std::function<HRESULT(IUnknown* object, const PropertyValue& value)> write;
    };

    // IPropertyPage
    HRESULT SetPageSite(IPropertyPageSite* pPageSite) override;
    HRESULT Activate(HWND hWndParent, const RECT* pRect, BOOL bModal) override;
    HRESULT Deactivate() override;
    HRESULT GetPageInfo(PROPPAGEINFO* pPageInfo) override;
    HRESULT SetObjects(ULONG cObjects, IUnknown** ppUnk) override;
    HRESULT Show(UINT) override { return S_OK; }
    HRESULT Move(const RECT* pRect) override { return pRect ? S_OK : E_POINTER; }
    HRESULT IsPageDirty() override;
    HRESULT Apply() override;

    // IPropertyPageFields
    ULONG FieldCount() override { return static_cast<ULONG>(fields_.size()); }
    HRESULT GetField(ULONG index, PropertyField* field) override;
    HRESULT GetValue(ULONG index, PropertyValue* value) override;
    HRESULT SetValue(ULONG index, const PropertyValue& value) override;

protected:
    PropertyPageBase(std::u16string title, std::vector<Field> fields);

    // Whether the page can edit this object; the default takes every object.
    virtual bool Accepts(IUnknown*) { return true; }

private:
    std::u16string title_;
    std::vector<Field> fields_;
    std::vector<PropertyValue> values_;
    std::vector<bool> changed_;
    std::vector<ComPtr<IUnknown>> objects_;
    ComPtr<IPropertyPageSite> site_;
    bool active_ = false;
};

}  // namespace vantaro
