/*
 * Holds the published members of one class in maps by name and answers lookups by walking from the
 * class up through its parents. The nearest class that has the name wins, so a derived class can
 * redefine a member of its parent. The Add methods fill the maps, and adding a name again replaces
 * its entry.
 */
#include "ClassInfo.h"

#include "Component.h"
#include "Exception.h"

namespace vantaro {

TClassInfo::TClassInfo(std::string name, std::type_index type, const TClassInfo* parent, Factory factory)
    : FName(std::move(name)), FType(type), FParent(parent), FFactory(std::move(factory)) {}

TComponent* TClassInfo::Create(TComponent* AOwner) const {
    // A class registered without a factory, such as an abstract one, can be a parent but not be
    // created.
    if (!FFactory) throw Exception("Class " + FName + " cannot be created from a form resource");
    TComponent* c = FFactory(AOwner);
    // Tells the component which record it was made from.
    c->SetStreamedClass(this);
    return c;
}

bool TClassInfo::InheritsFrom(const TClassInfo& Other) const {
    // The walk starts at this class, so a class inherits from itself. Records are compared by
    // address, which needs one record per class.
    for (const TClassInfo* c = this; c; c = c->FParent)
        if (c == &Other) return true;
    return false;
}

const TClassInfo::PropertySetter* TClassInfo::FindProperty(std::string_view name) const {
    for (const TClassInfo* c = this; c; c = c->FParent)
        if (auto it = c->FProperties.find(name); it != c->FProperties.end()) return &it->second;
    return nullptr;
}

const TClassInfo::SubObject* TClassInfo::FindSubObject(std::string_view name) const {
    for (const TClassInfo* c = this; c; c = c->FParent)
        if (auto it = c->FSubObjects.find(name); it != c->FSubObjects.end()) return &it->second;
    return nullptr;
}

const TClassInfo::MethodBinder* TClassInfo::FindMethod(std::string_view name) const {
    for (const TClassInfo* c = this; c; c = c->FParent)
        if (auto it = c->FMethods.find(name); it != c->FMethods.end()) return &it->second;
    return nullptr;
}

const TClassInfo::Field* TClassInfo::FindField(std::string_view name) const {
    for (const TClassInfo* c = this; c; c = c->FParent)
        if (auto it = c->FFields.find(name); it != c->FFields.end()) return &it->second;
    return nullptr;
}

std::map<std::string, const TClassInfo::Field*, TextLess> TClassInfo::AllFields() const {
    std::map<std::string, const Field*, TextLess> all;
    for (const TClassInfo* c = this; c; c = c->FParent)
        for (auto& [name, field] : c->FFields) all.emplace(name, &field);
    return all;
}

void TClassInfo::ClearField(TPersistent& Root, TComponent& Component) const {
    // Passing null clears the member whatever its component type, so the result needs no check.
    if (const Field* f = FindField(Component.Name())) f->Set(Root, nullptr);
}

void TClassInfo::AddProperty(const std::string& name, PropertySetter setter) { FProperties[name] = std::move(setter); }

void TClassInfo::AddSubObject(const std::string& name, SubObjectGetter getter) {
    FSubObjects[name] = SubObject{std::move(getter)};
}

void TClassInfo::AddMethod(const std::string& name, MethodBinder binder) { FMethods[name] = std::move(binder); }

void TClassInfo::AddField(const std::string& name, FieldSetter setter, std::string typeName) {
    FFields[name] = Field{std::move(setter), std::move(typeName)};
}

}  // namespace vantaro
