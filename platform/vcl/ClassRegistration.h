// Registering a class and its published members for form resources.
//
//   TRegisterClass<TFilterGraph>("TFilterGraph", "TComponent")
//       .Property("Active", &TFilterGraph::SetActive)          // bool: True/False
//       .Property("Mode", &TFilterGraph::SetGraphMode)         // enum: identifiers below
//       .Property("LogFile", &TFilterGraph::SetLogFile)        // std::string: 'text'
//       .Property("OnGraphComplete", &TFilterGraph::SetOnGraphComplete);  // event
//   RegisterIdents<TGraphMode>({{"gmNormal", gmNormal}, {"gmCapture", gmCapture}, {"gmDVD", gmDVD}});
//
//   TRegisterClass<TDSVideoWindowEx2>("TDSVideoWindowEx2", "TCustomControl")
//       .Property("FilterGraph", &TDSVideoWindowEx2::SetFilterGraph)  // TFilterGraph*: a reference
//       .SubObject("ColorControl", &TDSVideoWindowEx2::ColorControl); // "ColorControl.Brightness = 750"
//   TRegisterClass<TColorControl>("TColorControl", "TPersistent")
//       .Property("Brightness", &TColorControl::SetBrightness);
//
//   TRegisterClass<TMainForm>("TMainForm", "TForm")
//       .Field("Panel1", &TMainForm::Panel1)                  // set when Panel1 is created
//       .Method("tbPlayClick", &TMainForm::tbPlayClick);      // "OnClick = tbPlayClick"
//
// Property picks the streamed form from the setter's parameter type: bool, integers
// (range-checked), floating point, std::string, enumerations (identifiers registered
// with RegisterIdents), TSet<E> ("[a, b]"), pointers to components (references,
// resolved after every component exists; "nil" clears) and std::function events
// (the name of a published method of the form with the same parameters). Mapped
// takes an integer property that also accepts identifiers (colours, cursors). An
// integer property with a TPropertyRange is registered with it:
//       .Property("Volume", &TFilterGraph::SetVolume, TFilterGraph::VolumeRange)
// and a resource value meets that range before the setter is called.
// Setters may belong to a parent class. Component classes constructible from an
// owner get a factory, so that resources can create them.
//
// Call registrations from a function the program runs before loading its forms;
// registering again is harmless.
#pragma once

#include "ClassRegistry.h"
#include "Component.h"
#include "Exception.h"
#include "PropertyRange.h"
#include "Reader.h"
#include "Set.h"
#include "StreamConvert.h"

#include <any>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace vantaro {

template <class E>
void RegisterIdents(TIdentTable table) {
    TClassRegistry::Instance().RegisterIdents(typeid(E), std::move(table));
}

namespace registration_detail {

template <class T>
struct IsFunction : std::false_type {};
template <class... A>
struct IsFunction<std::function<void(A...)>> : std::true_type {};

template <class T>
struct IsSet : std::false_type {};
template <class E>
struct IsSet<TSet<E>> : std::true_type {
    using Element = E;
};

template <class C>
C& As(TPersistent& instance) {
    C* c = dynamic_cast<C*>(&instance);
    if (!c) throw Exception("object of class " + instance.ClassName() + " has no such property");
    return *c;
}

template <class E>
const TIdentTable& IdentsOf() {
    const TIdentTable* table = TClassRegistry::Instance().FindIdents(typeid(E));
    if (!table) throw Exception(std::string("no identifiers are registered for type ") + typeid(E).name());
    return *table;
}

}  // namespace registration_detail

template <class T>
class TRegisterClass {
public:
    TRegisterClass(const std::string& name, const std::string& parentName)
        : FInfo(TClassRegistry::Instance().Register(name, typeid(T), parentName, MakeFactory())) {}

    TClassInfo& Info() const { return FInfo; }

    template <class C, class V>
    TRegisterClass& Property(const std::string& name, void (C::*setter)(V)) {
        static_assert(std::is_base_of_v<C, T>, "the setter must belong to the class or a parent");
        using Value = std::remove_cvref_t<V>;
        namespace rd = registration_detail;
        FInfo.AddProperty(name, [setter](TPersistent& inst, const TStreamValue& v, TReader& reader) {
            C& obj = rd::As<C>(inst);
            if constexpr (std::is_same_v<Value, bool>) {
                (obj.*setter)(StreamToBool(v));
            } else if constexpr (std::is_enum_v<Value>) {
                (obj.*setter)(static_cast<Value>(StreamToIdentValue(v, rd::IdentsOf<Value>(), false)));
            } else if constexpr (std::is_integral_v<Value>) {
                (obj.*setter)(static_cast<Value>(StreamToInteger(v, std::numeric_limits<Value>::min(),
                                                                 std::numeric_limits<Value>::max())));
            } else if constexpr (std::is_floating_point_v<Value>) {
                (obj.*setter)(static_cast<Value>(StreamToFloat(v)));
            } else if constexpr (std::is_same_v<Value, std::string>) {
                (obj.*setter)(StreamToString(v));
            } else if constexpr (rd::IsSet<Value>::value) {
                Value set;
                for (int e : StreamToSet(v, rd::IdentsOf<typename rd::IsSet<Value>::Element>()))
                    set.Include(static_cast<typename rd::IsSet<Value>::Element>(e));
                (obj.*setter)(set);
            } else if constexpr (std::is_pointer_v<Value> &&
                                 std::is_base_of_v<TComponent, std::remove_pointer_t<Value>>) {
                std::string target = StreamToReference(v);
                if (target.empty()) {
                    (obj.*setter)(nullptr);
                    return;
                }
                C* objPtr = &obj;
                reader.AddFixup(target, v.line, [objPtr, setter](TComponent* c) {
                    auto* typed = dynamic_cast<Value>(c);
                    if (!typed) return false;
                    (objPtr->*setter)(typed);
                    return true;
                });
            } else if constexpr (rd::IsFunction<Value>::value) {
                if (v.kind != TStreamValue::Kind::Identifier)
                    throw Exception(std::string("expected a method name, found ") + TStreamValue::KindName(v.kind));
                std::any bound = reader.BindMethod(v.text, v.line);
                const Value* handler = std::any_cast<Value>(&bound);
                if (!handler) throw Exception("method " + v.text + " has the wrong parameters for this event");
                (obj.*setter)(*handler);
            } else {
                static_assert(sizeof(Value) == 0, "unsupported property type");
            }
        });
        return *this;
    }

    // An integer property accepting the values of `range` (see PropertyRange.h).
    template <class C>
    TRegisterClass& Property(const std::string& name, void (C::*setter)(int), const TPropertyRange& range) {
        static_assert(std::is_base_of_v<C, T>, "the setter must belong to the class or a parent");
        FInfo.AddProperty(name, [setter, range](TPersistent& inst, const TStreamValue& v, TReader&) {
            const auto value = static_cast<int>(
                StreamToInteger(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
            (registration_detail::As<C>(inst).*setter)(range.Apply(value));
        });
        return *this;
    }

    // An integer property whose resource value may also be an identifier of `idents`.
    template <class C, class V>
    TRegisterClass& Mapped(const std::string& name, void (C::*setter)(V), TIdentTable idents) {
        static_assert(std::is_base_of_v<C, T>, "the setter must belong to the class or a parent");
        FInfo.AddProperty(name, [setter, idents = std::move(idents)](TPersistent& inst, const TStreamValue& v, TReader&) {
            (registration_detail::As<C>(inst).*setter)(static_cast<std::remove_cvref_t<V>>(StreamToIdentValue(v, idents, true)));
        });
        return *this;
    }

    // A persistent sub-object reached by dotted names; its class must be registered.
    template <class C, class S>
    TRegisterClass& SubObject(const std::string& name, S* (C::*getter)() const) {
        static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<TPersistent, S>);
        FInfo.AddSubObject(name, [getter](TPersistent& inst) -> TPersistent* {
            return (registration_detail::As<C>(inst).*getter)();
        });
        return *this;
    }

    // A published method that events in the resource can name.
    template <class C, class... A>
    TRegisterClass& Method(const std::string& name, void (C::*method)(A...)) {
        static_assert(std::is_base_of_v<C, T>);
        FInfo.AddMethod(name, [method](TPersistent& root) -> std::any {
            C* self = &registration_detail::As<C>(root);
            return std::function<void(A...)>([self, method](A... args) { (self->*method)(std::forward<A>(args)...); });
        });
        return *this;
    }

    // A published field of a form: set to the component of the same name when the
    // resource creates it, cleared when that component is removed.
    template <class C, class F>
    TRegisterClass& Field(const std::string& name, F* C::*field) {
        static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<TComponent, F>);
        FInfo.AddField(
            name,
            [field](TPersistent& root, TComponent* component) {
                F* typed = dynamic_cast<F*>(component);
                if (component && !typed) return false;
                registration_detail::As<C>(root).*field = typed;
                return true;
            },
            TypeName<F>());
        return *this;
    }

    // Anything else: a setter given the raw streamed value.
    TRegisterClass& Custom(const std::string& name, std::function<void(T&, const TStreamValue&, TReader&)> setter) {
        FInfo.AddProperty(name, [setter = std::move(setter)](TPersistent& inst, const TStreamValue& v, TReader& r) {
            setter(registration_detail::As<T>(inst), v, r);
        });
        return *this;
    }

private:
    static TClassInfo::Factory MakeFactory() {
        if constexpr (std::is_base_of_v<TComponent, T> && !std::is_abstract_v<T> &&
                      std::is_constructible_v<T, TComponent*>) {
            return [](TComponent* owner) -> TComponent* { return new T(owner); };
        } else {
            return {};
        }
    }

    template <class F>
    static std::string TypeName() {
        if (const TClassInfo* info = TClassRegistry::Instance().FindByType(typeid(F))) return info->Name();
        return typeid(F).name();
    }

    TClassInfo& FInfo;
};

}  // namespace vantaro
