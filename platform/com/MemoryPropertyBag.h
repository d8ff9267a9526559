// A property bag held in memory. Names are case-sensitive. Thread-safe.
#pragma once

#include "ComObject.h"
#include "PropertyBag.h"

#include <map>
#include <mutex>
#include <string>

namespace vantaro {

class MemoryPropertyBag : public ComObject<IPropertyBag> {
public:
    MemoryPropertyBag() = default;

    HRESULT Read(LPCWSTR pszPropName, Variant* pVar, IErrorLog* pErrorLog) override;
    HRESULT Write(LPCWSTR pszPropName, const Variant* pVar) override;

    // Convenience for the owner filling the bag.
    void Set(std::u16string name, Variant value);

private:
    std::mutex mutex_;
    std::map<std::u16string, Variant, std::less<>> values_;
};

}  // namespace vantaro
