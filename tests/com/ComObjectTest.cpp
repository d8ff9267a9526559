/*
 * Checks interface lookup, identity and reference counting in ComObject, and how ComPtr passes
 * references on. Dog gets its listed interfaces from the ComObject template and adds IHidden by
 * itself, which brings the extra lookup hook into play. Its destructor increments a counter owned
 * by the test, so destruction can still be observed once the object is gone.
 */
#include "platform/com/ComObject.h"

#include <gtest/gtest.h>

namespace vantaro {
namespace {

struct IAnimal : IUnknown {
    VANTARO_INTERFACE("{5A0B7C1E-3D21-4F6A-9B8E-1C2D3E4F5A60}", IUnknown)
    virtual int Legs() = 0;
};
// Names IAnimal as its base, which lets Dog answer for IAnimal although its ComObject list holds
// only IDog and IPet.
struct IDog : IAnimal {
    VANTARO_INTERFACE("{5A0B7C1E-3D21-4F6A-9B8E-1C2D3E4F5A61}", IAnimal)
    virtual int Barks() = 0;
};
struct IPet : IUnknown {
    VANTARO_INTERFACE("{5A0B7C1E-3D21-4F6A-9B8E-1C2D3E4F5A62}", IUnknown)
    virtual int Name() = 0;
};
struct IHidden : IUnknown {
    VANTARO_INTERFACE("{5A0B7C1E-3D21-4F6A-9B8E-1C2D3E4F5A63}", IUnknown)
};
struct IMissing : IUnknown {
    VANTARO_INTERFACE("{5A0B7C1E-3D21-4F6A-9B8E-1C2D3E4F5A64}", IUnknown)
};

// IHidden brings in its own IUnknown beside the one in ComObject, so the three IUnknown methods
// are overridden here to give both sides a single implementation and one count.
class Dog : public ComObject<IDog, IPet>, public IHidden {
public:
    explicit Dog(int* destroyed) : destroyed_(destroyed) {}
    ~Dog() override { ++*destroyed_; }
    int Legs() override { return 4; }
    int Barks() override { return 2; }
    int Name() override { return 7; }

    // IHidden is reached through QueryOther and shares the object's count.
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return ComObject::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return ComObject::AddRef(); }
    ULONG Release() override { return ComObject::Release(); }

protected:
    // The cast selects the IHidden part of the object; returning plain this as void* would give
    // the address of Dog instead. No reference is added here.
    void* QueryOther(REFIID riid) override { return riid == IHidden::iid ? static_cast<IHidden*>(this) : nullptr; }

private:
    int* destroyed_;
};

TEST(ComObject, AnswersEveryListedInterfaceAndItsBasesWithOneIdentity) {
    int destroyed = 0;
    {
        ComPtr<Dog> dog = MakeCom<Dog>(&destroyed);
        ComPtr<IAnimal> animal = dog.As<IAnimal>();
        ComPtr<IPet> pet = dog.As<IPet>();
        ComPtr<IHidden> hidden = dog.As<IHidden>();
        ASSERT_TRUE(animal && pet && hidden);
        EXPECT_EQ(animal->Legs(), 4);
        EXPECT_EQ(pet->Name(), 7);

        // IUnknown from any interface is the same pointer.
        ComPtr<IUnknown> a = animal.As<IUnknown>(), b = pet.As<IUnknown>(), c = hidden.As<IUnknown>();
        EXPECT_EQ(a.Get(), b.Get());
        EXPECT_EQ(a.Get(), c.Get());

        ComPtr<IMissing> missing;
        EXPECT_EQ(pet.As(&missing), E_NOINTERFACE);
        EXPECT_FALSE(missing);
        EXPECT_EQ(dog->QueryInterface(IDog::iid, nullptr), E_POINTER);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(ComObject, CountsReferencesAndFreesAtZero) {
    int destroyed = 0;
    IDog* raw = nullptr;
    {
        ComPtr<Dog> dog = MakeCom<Dog>(&destroyed);
        // MakeCom hands over an object with a count of one, hence 2 and then 1.
        EXPECT_EQ(dog->AddRef(), 2u);
        EXPECT_EQ(dog->Release(), 1u);
        ComPtr<Dog> copy = dog;           // 2
        ComPtr<Dog> moved = std::move(copy);  // still 2
        EXPECT_FALSE(copy);
        // The temporary from As gives its reference back at the end of the statement, leaving dog,
        // moved and raw: 3. Clearing moved makes it 2, and dog's end leaves 1 for raw.
        ASSERT_EQ(dog.As<IDog>().CopyTo(&raw), S_OK);  // one reference handed out
        moved = nullptr;
    }
    EXPECT_EQ(destroyed, 0) << "the raw reference keeps the object";
    EXPECT_EQ(raw->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST(ComPtr, AttachDetachAndPutKeepTheCountExact) {
    int destroyed = 0;
    ComPtr<Dog> dog = MakeCom<Dog>(&destroyed);
    Dog* raw = dog.Detach();
    EXPECT_FALSE(dog);
    ComPtr<Dog> again;
    again.Attach(raw);  // takes the reference over, no extra count
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(again->QueryInterface(IUnknown::iid, unknown.PutVoid()), S_OK);
    unknown.Reset();
    // The last reference. Had Attach added one of its own, the counter would still be 0 here.
    again.Reset();
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace vantaro
