/*
 * Holds one filter for a graph component and swaps it on request. Each way of choosing a filter
 * first makes the new one, then passes it with its class, name and moniker to Replace, which alone
 * changes those four together. The graph reports through NotifyFilter when it is built and torn
 * down, and Replace uses that state to decide whether the live graph must be changed as well.
 * Interfaces the component lacks are looked up on the held filter.
 */
#include "Filter.h"

#include "DirectShowError.h"
#include "FilterGraph.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/CoCreateInstance.h"
#include "platform/com/PropertyBag.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/Uuids.h"

#include <optional>
#include <utility>

namespace vantaro {

namespace {

// The class registered as a filter (or a source filter) under Name.
std::optional<RegisteredClass> FindFilterClass(const std::string& Name) {
    // A name that is not valid UTF-8 cannot match a registered one, so it counts as not found.
    std::optional<std::u16string> wanted = Utf8ToUtf16(Name);
    if (!wanted) return std::nullopt;
    // The filter category is searched first, so a name present in both categories yields its
    // class, not the source filter's.
    for (const char* category : {kFilterCategory, kSourceCategory})
        for (RegisteredClass& entry : ClassRegistry::Instance().Entries(category))
            if (entry.friendlyName == *wanted) return std::move(entry);
    return std::nullopt;
}

std::string RegisteredName(const CLSID& ClassId) {
    std::optional<RegisteredClass> entry = ClassRegistry::Instance().Find(ClassId);
    if (!entry) return {};
    return Utf16ToUtf8(entry->friendlyName).value_or(std::string());
}

ComPtr<IBaseFilter> CreateFilter(const CLSID& ClassId) {
    // The media classes must be registered before CoCreateInstanceAs can find them by class id.
    RegisterMediaClasses();
    ComPtr<IBaseFilter> filter;
    CheckDSError(CoCreateInstanceAs(ClassId, filter.Put()));
    return filter;
}

}  // namespace

TFilter::TFilter(TComponent* AOwner) : TComponent(AOwner) {}

TFilter::~TFilter() {
    BeginDestruction();
    // Detaches while the object is still a whole TFilter, so the graph is not left with a pointer
    // to a destroyed component.
    SetFilterGraph(nullptr);
}

void TFilter::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // The graph is itself going away, so the pointer is only dropped and RemoveFilter is not
    // called on it. The held filter stays and can serve another graph.
    if (Operation == opRemove && FFilterGraph && AComponent == static_cast<TComponent*>(FFilterGraph)) {
        FFilterGraph = nullptr;
        FInGraph = false;
    }
}

// ---- attaching -------------------------------------------------------------------

void TFilter::SetFilterGraph(TFilterGraph* Value) {
    if (Value == FFilterGraph) return;
    Attach(Value);
}

void TFilter::Attach(TFilterGraph* Value) {
    // The old graph is left completely before the new one is joined, so the component belongs to
    // one graph at a time.
    if (FFilterGraph) {
        FFilterGraph->RemoveFilter(this);
        FFilterGraph->RemoveFreeNotification(this);
    }
    FFilterGraph = Value;
    if (Value) {
        Value->InsertFilter(this);
        Value->FreeNotification(this);  // told when the graph goes, whoever owns it
    }
}

// ---- choosing the filter -------------------------------------------------------------

void TFilter::SetClassId(const CLSID& Value) {
    if (Value == GUID_NULL) {
        Replace(nullptr, GUID_NULL, {}, nullptr);
        return;
    }
    // The filter is created while the arguments are evaluated; if that throws, Replace does not
    // run and the previous choice stays. The null moniker clears one set earlier.
    Replace(CreateFilter(Value), Value, RegisteredName(Value), nullptr);
}

void TFilter::SetClassIdText(const std::string& Value) {
    CLSID clsid = GUID_NULL;
    // Malformed text raises here, before the current filter is touched; empty text falls through
    // as GUID_NULL, which lets the filter go.
    if (!Value.empty()) CheckDSError(ParseGuid(Value, &clsid));
    SetClassId(clsid);
}

void TFilter::SetFriendlyName(const std::string& Value) {
    if (Value.empty()) {
        Replace(nullptr, GUID_NULL, {}, nullptr);
        return;
    }
    RegisterMediaClasses();
    std::optional<RegisteredClass> entry = FindFilterClass(Value);
    if (!entry) throw EDirectShowException("No filter is registered as \"" + Value + "\".", VFW_E_NOT_FOUND);
    Replace(CreateFilter(entry->clsid), entry->clsid, Value, nullptr);
}

void TFilter::SetMoniker(IMoniker* Value) {
    if (!Value) {
        Replace(nullptr, GUID_NULL, {}, nullptr);
        return;
    }
    RegisterMediaClasses();
    ComPtr<IBaseFilter> filter;
    CheckDSError(Value->BindToObject(nullptr, nullptr, IBaseFilter::iid, filter.PutVoid()));
    // A bind that reports success but yields no object is treated as a failure, since the code
    // below dereferences filter.
    if (!filter) CheckDSError(E_NOINTERFACE);
    std::string name;
    ComPtr<IPropertyBag> bag;
    // The name is optional: a missing bag, a failed read or a value that is not a string leaves it
    // empty and the filter is still taken.
    if (SUCCEEDED(Value->BindToStorage(nullptr, nullptr, IPropertyBag::iid, bag.PutVoid())) && bag) {
        Variant text;
        if (SUCCEEDED(bag->Read(u"FriendlyName", &text, nullptr)) && text.String())
            name = Utf16ToUtf8(*text.String()).value_or(std::string());
    }
    CLSID clsid = GUID_NULL;
    // Resets the id in case the failed call wrote something into it.
    if (FAILED(filter->GetClassID(&clsid))) clsid = GUID_NULL;
    Replace(filter, clsid, std::move(name), ComPtr<IMoniker>(Value));
}

void TFilter::Replace(ComPtr<IBaseFilter> Filter, const CLSID& ClassId, std::string FriendlyName,
                      ComPtr<IMoniker> Moniker) {
    ComPtr<IFilterGraph> graph;
    // graph stays null unless the graph is built with this component, and then only the held
    // fields change.
    if (FInGraph && FFilterGraph) FFilterGraph->QueryInterface(IFilterGraph::iid, graph.PutVoid());
    if (graph && FFilter) {
        // The old filter leaves before any field changes, so if the removal throws, the component
        // still describes the filter it holds.
        HRESULT hr = graph->RemoveFilter(FFilter.Get());
        if (hr != VFW_E_NOT_FOUND) CheckDSError(hr);  // not found: the graph had refused it
    }
    FFilter = std::move(Filter);
    FClassId = ClassId;
    FFriendlyName = std::move(FriendlyName);
    FMoniker = std::move(Moniker);
    if (!graph || !FFilter) return;
    std::u16string name = Utf8ToUtf16(GetName()).value_or(std::u16string());
    // The new filter is already held at this point and stays held if the graph refuses it. Success
    // codes such as VFW_S_DUPLICATE_NAME pass without an exception.
    CheckDSError(graph->AddFilter(FFilter.Get(), name.c_str()));
}

// ---- object model --------------------------------------------------------------

HRESULT TFilter::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IUnknown::iid || riid == IFilter::iid) {
        *ppv = static_cast<IFilter*>(this);
        return S_OK;
    }
    // A pointer obtained this way belongs to the filter and counts its references there; asking it
    // for IUnknown gives the filter's identity, not the component's.
    if (FFilter) return FFilter->QueryInterface(riid, ppv);
    return E_NOINTERFACE;
}

// Lifetime follows the component's owner, so releasing an interface pointer cannot delete it.
ULONG TFilter::AddRef() { return static_cast<ULONG>(-1); }
ULONG TFilter::Release() { return static_cast<ULONG>(-1); }

// ---- IFilter -----------------------------------------------------------------------

ComPtr<IBaseFilter> TFilter::GetFilter() { return FFilter; }

std::string TFilter::GetName() { return Name(); }

void TFilter::NotifyFilter(TFilterOperation Operation, LONG /*Param*/) {
    // Replace relies on this flag to know whether a swap must reach the graph; other operations
    // leave it alone.
    if (Operation == foAdded) FInGraph = true;
    if (Operation == foRemoving) FInGraph = false;
}

}  // namespace vantaro
