/*
 * Turns a parsed resource tree into live components under one root. ReadRoot drives everything: it
 * reads the root's properties, descends through ReadChildren, then resolves the references that
 * setters queued with AddFixup, checks the published fields and finally calls Loaded. Setters get
 * the reader itself, so they can call back into AddFixup and BindMethod while a property is being
 * read. Failures end in Error, which adds the resource name and line.
 */
#include "Reader.h"

#include "ClassRegistry.h"
#include "Component.h"
#include "Identifiers.h"
#include "StreamErrors.h"

#include <typeinfo>

namespace vantaro {

TReader::TReader(TComponent& Root, const TClassInfo& RootClass, std::string Source)
    : FRoot(Root), FRootClass(RootClass), FSource(std::move(Source)) {}

void TReader::Error(int Line, const std::string& Message) const { throw EReadError(FSource, Line, Message); }

void TReader::ReadRoot(const TResourceObject& Tree) {
    if (!SameText(Tree.ClassName, FRootClass.Name()))
        Error(Tree.Line, "Class " + Tree.ClassName + " does not match the form class " + FRootClass.Name());
    FRoot.SetLoading(true);
    FRoot.SetStreamedClass(&FRootClass);
    FLoaded.push_back(&FRoot);
    try {
        FRoot.SetName(Tree.Name);
    } catch (const Exception& e) {
        Error(Tree.Line, e.Message());
    }
    ReadProperties(FRoot, FRootClass, Tree);
    ReadChildren(Tree, FRoot);
    ResolveFixups();
    // Each published field of the form class needs a component of its name, so a form with one
    // left out of the resource is refused here.
    for (auto& [name, field] : FRootClass.AllFields())
        if (!FRoot.FindComponent(name))
            Error(Tree.Line, "The form has no component " + name + " of class " + field->TypeName);
    // Comes last so that Loaded can rely on resolved references. An error further up means no
    // component gets this call.
    for (TComponent* c : FLoaded) c->Loaded();
}

void TReader::ReadChildren(const TResourceObject& Node, TComponent& Parent) {
    TClassRegistry& registry = TClassRegistry::Instance();
    for (const TResourceObject& child : Node.Children) {
        const TClassInfo* cls = registry.Find(child.ClassName);
        if (!cls) Error(child.Line, "Class " + child.ClassName + " not found");
        if (!cls->CanCreate()) Error(child.Line, "Class " + child.ClassName + " cannot be created from a form resource");
        // Names must be unique under the root, because fields and references are found by name.
        if (FRoot.FindComponent(child.Name)) Error(child.Line, "A component named " + child.Name + " already exists");
        TComponent* component = nullptr;
        try {
            component = cls->Create(&FRoot);
            component->SetLoading(true);
            FLoaded.push_back(component);
            component->SetName(child.Name);
            component->SetParentComponent(&Parent);
        } catch (const EReadError&) {
            // Already carries its own line and message; the next handler would wrap it a second
            // time.
            throw;
        } catch (const Exception& e) {
            Error(child.Line, "Cannot create " + child.Name + ": " + e.Message());
        }
        // The field is set before the properties and children are read, so setters that run from
        // here on can already reach the component through it.
        BindField(*component, child.Line);
        ReadProperties(*component, *cls, child);
        ReadChildren(child, *component);
    }
}

void TReader::BindField(TComponent& Component, int Line) {
    const TClassInfo::Field* field = FRootClass.FindField(Component.Name());
    // A component without a matching field is accepted; only a field of another type is an error.
    if (field && !field->Set(FRoot, &Component))
        Error(Line, "Field " + Component.Name() + " of " + FRootClass.Name() + " is a " + field->TypeName + ", not a " +
                        Component.ClassName());
}

void TReader::ReadProperties(TPersistent& Instance, const TClassInfo& Class, const TResourceObject& Node) {
    for (const TResourceProperty& prop : Node.Properties) ReadProperty(Instance, Class, prop, prop.Name);
}

// Follows a dotted name one step per call. For "Font.Color" it finds the sub-object "Font", then
// calls itself on that object with the name "Color". FullName stays "Font.Color" throughout, so
// messages show the name as written in the resource.
void TReader::ReadProperty(TPersistent& Instance, const TClassInfo& Class, const TResourceProperty& Prop,
                           const std::string& FullName) {
    const std::string& name = Prop.Name;
    auto dot = name.find('.');
    if (dot != std::string::npos) {
        std::string head = name.substr(0, dot);
        const TClassInfo::SubObject* sub = Class.FindSubObject(head);
        if (!sub) Error(Prop.Line, "Property " + head + " does not exist in " + Class.Name());
        TPersistent* object = sub->Get(Instance);
        if (!object) Error(Prop.Line, "Property " + head + " of " + Class.Name() + " has no object");
        // Looked up by the object's runtime type, so properties of a derived class are found even
        // if the owner declares a base type.
        const TClassInfo* subClass = TClassRegistry::Instance().FindByType(typeid(*object));
        if (!subClass) Error(Prop.Line, "Class " + object->ClassName() + " of property " + head + " is not registered");
        TResourceProperty rest = Prop;
        rest.Name = name.substr(dot + 1);
        ReadProperty(*object, *subClass, rest, FullName);
        return;
    }
    const TClassInfo::PropertySetter* setter = Class.FindProperty(name);
    if (!setter) Error(Prop.Line, "Property " + FullName + " does not exist in " + Class.Name());
    // Stored for AddFixup, which a setter may call and which is not told the property name.
    FCurrentProperty = FullName;
    try {
        (*setter)(Instance, Prop.Value, *this);
    } catch (const EReadError&) {
        throw;
    } catch (const Exception& e) {
        Error(Prop.Line, "Invalid value for property " + FullName + ": " + e.Message());
    } catch (const std::exception& e) {
        Error(Prop.Line, "Invalid value for property " + FullName + ": " + e.what());
    }
}

// Queues a reference instead of resolving it, since the named component may come later in the
// resource. It has to be called from within a property setter, as it records FCurrentProperty for
// later messages.
void TReader::AddFixup(const std::string& Name, int Line, std::function<bool(TComponent*)> Assign) {
    FFixups.push_back(Fixup{Name, FCurrentProperty, Line, std::move(Assign)});
}

std::any TReader::BindMethod(const std::string& Name, int Line) const {
    // Methods are looked up in the root's class, even when the event belongs to a nested
    // component.
    const TClassInfo::MethodBinder* binder = FRootClass.FindMethod(Name);
    if (!binder) Error(Line, "Method " + Name + " not found in " + FRootClass.Name());
    return (*binder)(FRoot);
}

void TReader::ResolveFixups() {
    for (Fixup& f : FFixups) {
        // A reference may also name the root, which is compared separately and wins over a
        // component of the same name.
        TComponent* target = SameText(f.Name, FRoot.Name()) ? &FRoot : FRoot.FindComponent(f.Name);
        if (!target) Error(f.Line, "Invalid property value for " + f.Property + ": no component named " + f.Name);
        bool ok = false;
        try {
            ok = f.Assign(target);
        } catch (const Exception& e) {
            Error(f.Line, "Invalid value for property " + f.Property + ": " + e.Message());
        }
        if (!ok) Error(f.Line, "Invalid value for property " + f.Property + ": " + f.Name + " is a " + target->ClassName());
    }
    FFixups.clear();
}

}  // namespace vantaro
