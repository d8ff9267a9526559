// What the streaming code knows about one registered class: its name, its parent
// class, how to make an instance (component classes), and its published members:
//  - properties: name -> setter taking the streamed value;
//  - sub-objects: name -> the persistent object a dotted name ("Font.Name") reaches;
//  - methods: name -> a callback bound to a root instance, for "OnClick = tbPlayClick";
//  - fields: name -> the root's member that gets the component of that name.
// Lookups ignore case and search the parent classes too. Instances of TClassInfo are
// made and kept by TClassRegistry; TRegisterClass (ClassRegistration.h) fills them.
#pragma once

#include "Identifiers.h"

#include <any>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>

namespace vantaro {

class TComponent;
class TPersistent;
class TReader;
struct TStreamValue;

class TClassInfo {
public:
    using Factory = std::function<TComponent*(TComponent* AOwner)>;
    using PropertySetter = std::function<void(TPersistent& Instance, const TStreamValue& Value, TReader& Reader)>;
    using SubObjectGetter = std::function<TPersistent*(TPersistent& Instance)>;
    using MethodBinder = std::function<std::any(TPersistent& Root)>;
    // Sets the root's field to the component, or clears it for null; false when the
    // component is not of the field's type.
    using FieldSetter = std::function<bool(TPersistent& Root, TComponent* Component)>;

    struct SubObject {
        SubObjectGetter Get;  // the object's own registered class decides its properties
    };
    struct Field {
        FieldSetter Set;
        std::string TypeName;
    };

    TClassInfo(std::string name, std::type_index type, const TClassInfo* parent, Factory factory);

    const std::string& Name() const { return FName; }
    std::type_index Type() const { return FType; }
    const TClassInfo* Parent() const { return FParent; }
    bool CanCreate() const { return static_cast<bool>(FFactory); }
    // A new instance owned by AOwner; Exception for a class without a factory.
    TComponent* Create(TComponent* AOwner) const;
    bool InheritsFrom(const TClassInfo& Other) const;

    const PropertySetter* FindProperty(std::string_view name) const;
    const SubObject* FindSubObject(std::string_view name) const;
    const MethodBinder* FindMethod(std::string_view name) const;
    const Field* FindField(std::string_view name) const;
    // Every field of this class and its parents, by name.
    std::map<std::string, const Field*, TextLess> AllFields() const;

    // Clears the root's field named like the component, if there is one (on removal).
    void ClearField(TPersistent& Root, TComponent& Component) const;

    void AddProperty(const std::string& name, PropertySetter setter);
    void AddSubObject(const std::string& name, SubObjectGetter getter);
    void AddMethod(const std::string& name, MethodBinder binder);
    void AddField(const std::string& name, FieldSetter setter, std::string typeName);

private:
    std::string FName;
    std::type_index FType;
    const TClassInfo* FParent;
    Factory FFactory;
    std::map<std::string, PropertySetter, TextLess> FProperties;
    std::map<std::string, SubObject, TextLess> FSubObjects;
    std::map<std::string, MethodBinder, TextLess> FMethods;
    std::map<std::string, Field, TextLess> FFields;
};

}  // namespace vantaro
