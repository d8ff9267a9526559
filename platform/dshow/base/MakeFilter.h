// Making a filter. Every filter is made through MakeFilter<T> (or the class
// factory FilterFactoryOf<T>, which uses it): the object made is a final type
// around T whose destructor stops the filter and drops its pins before any part
// of T goes, so streaming threads end while everything they touch still exists
// and no filter's destructor has to remember to do it. FilterBase leaves one
// hook for that final type alone to fill, so a filter class made any other way
// (MakeCom, new) does not compile.
//
//   ComPtr<VideoRenderer> renderer = MakeFilter<VideoRenderer>();
#pragma once

#include "platform/dshow/base/FilterBase.h"
#include "platform/com/ClassRegistry.h"

#include <type_traits>
#include <utility>

namespace vantaro {

template <class T>
class MadeFilter final : public T {
public:
    using T::T;
    ~MadeFilter() override {
        this->Shutdown();
        this->RemovePins();
    }

private:
    void MadeByMakeFilter() override {}
};

template <class T, class... Args>
ComPtr<T> MakeFilter(Args&&... args) {
    static_assert(std::is_base_of_v<FilterBase, T>, "MakeFilter makes filters; use MakeCom for other objects");
    return ComPtr<T>(new MadeFilter<T>(std::forward<Args>(args)...));
}

// The class factory of a filter for the class registry.
template <class T>
ClassFactory FilterFactoryOf() {
    return [](REFIID riid, void** ppv) -> HRESULT { return MakeFilter<T>()->QueryInterface(riid, ppv); };
}

}  // namespace vantaro
