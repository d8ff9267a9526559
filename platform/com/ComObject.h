// The reference-counted base of our object classes. It frees the object when the
// last reference goes and answers QueryInterface for every listed interface and
// the interfaces they derive from; a class adds more by overriding QueryOther.
//
//   class Foo : public ComObject<IFoo, IBar> { ... };
//   ComPtr<Foo> foo = MakeCom<Foo>(args...);
#pragma once

#include "ComPtr.h"

#include <atomic>
#include <utility>

namespace vantaro {

template <class First, class... Rest>
class ComObject : public First, public Rest... {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid == IUnknown::iid) {
            *ppv = static_cast<IUnknown*>(static_cast<First*>(this));
        } else if (!FindListed<First, Rest...>(riid, ppv)) {
            *ppv = QueryOther(riid);
        }
        if (!*ppv) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Release() override {
        ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete this;
        return left;
    }

    // The object's identity as the base interface.
    IUnknown* AsUnknown() { return static_cast<IUnknown*>(static_cast<First*>(this)); }

protected:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;
    virtual ~ComObject() = default;

    // Further interfaces, not listed as bases. Return the interface pointer
    // without adding a reference, or nullptr.
    virtual void* QueryOther(REFIID) { return nullptr; }

private:
    template <class I, class... More>
    bool FindListed(REFIID riid, void** ppv) {
        if (I::Implements(riid)) {
            *ppv = static_cast<I*>(this);
            return true;
        }
        if constexpr (sizeof...(More) > 0) return FindListed<More...>(riid, ppv);
        return false;
    }

    std::atomic<ULONG> refs_{0};
};

// Creates an object and returns the first reference to it.
template <class T, class... Args>
ComPtr<T> MakeCom(Args&&... args) {
    return ComPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace vantaro
