// Creates a form's components from a parsed resource, in this order:
//  1. the root's name and properties, then each nested object in stored order: the
//     component is created through the registry, owned by the root, named, given the
//     enclosing object (SetParentComponent: a control is parented to the enclosing
//     windowed control) and the root's published field of its name, then its
//     properties are assigned through their setters in stored order;
//  2. component references ("FilterGraph = FilterGraph") are resolved once all
//     components exist;
//  3. Loaded is called on the root, then on each component in creation order.
// csLoading is set on every component from its creation until its Loaded. Problems
// raise EReadError with the resource name and line; what was created stays owned by
// the root and goes with it.
#pragma once

#include "ResourceTree.h"

#include <any>
#include <functional>
#include <string>
#include <vector>

namespace vantaro {

class TClassInfo;
class TComponent;
class TPersistent;

class TReader {
public:
    TReader(TComponent& Root, const TClassInfo& RootClass, std::string Source);

    void ReadRoot(const TResourceObject& Tree);

    TComponent& Root() const { return FRoot; }

    // For property setters: resolve `Name` once every component exists and pass the
    // component to `Assign`, which returns false when it is of the wrong class.
    void AddFixup(const std::string& Name, int Line, std::function<bool(TComponent*)> Assign);
    // For event setters: the root's published method `Name`, bound to the root.
    std::any BindMethod(const std::string& Name, int Line) const;

    [[noreturn]] void Error(int Line, const std::string& Message) const;

private:
    struct Fixup {
        std::string Name;
        std::string Property;
        int Line;
        std::function<bool(TComponent*)> Assign;
    };

    void ReadChildren(const TResourceObject& Node, TComponent& Parent);
    void ReadProperties(TPersistent& Instance, const TClassInfo& Class, const TResourceObject& Node);
    void ReadProperty(TPersistent& Instance, const TClassInfo& Class, const TResourceProperty& Prop,
                      const std::string& FullName);
    void BindField(TComponent& Component, int Line);
    void ResolveFixups();

    TComponent& FRoot;
    const TClassInfo& FRootClass;
    std::string FSource;
    std::vector<TComponent*> FLoaded;
    std::vector<Fixup> FFixups;
    std::string FCurrentProperty;
};

}  // namespace vantaro
