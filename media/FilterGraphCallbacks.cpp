// TFilterGraph: the callbacks the graph asks while it builds, and the service by
// which a callback finds its component through the graph.
//
// Without a handler every filter is accepted and a pin that cannot be rendered
// stays unrendered. A handler's exception must not unwind through the graph's
// building code: it is caught here, the graph is told to abort the build, and
// the exception is raised again once the graph has returned (RunBuild) - or,
// when the build was not started by this component, handed to the application's
// handler at once.
#include "FilterGraph.h"

#include "platform/com/PropertyBag.h"
#include "platform/com/Utf16.h"
#include "platform/vcl/Application.h"

namespace vantaro {

namespace {

// The class id a filter moniker's bag names; GUID_NULL when it names none or
// something that is not a class id.
CLSID ClassIdFrom(IPropertyBag* bag) {
    CLSID clsid = GUID_NULL;
    Variant value;
    if (!bag || bag->Read(u"CLSID", &value, nullptr) != S_OK) return clsid;
    auto text = Utf16ToUtf8(value.ToString());
    if (!text || FAILED(ParseGuid(*text, &clsid))) clsid = GUID_NULL;
    return clsid;
}

std::u16string FriendlyNameFrom(IPropertyBag* bag) {
    Variant value;
    if (!bag || bag->Read(u"FriendlyName", &value, nullptr) != S_OK) return {};
    return value.ToString();
}

}  // namespace

HRESULT TFilterGraph::QueryService(REFGUID guidService, REFIID riid, void** ppvObject) {
    if (!ppvObject) return E_POINTER;
    if (guidService == SID_FilterGraphComponent && riid == SID_FilterGraphComponent) {
        *ppvObject = static_cast<TFilterGraph*>(this);  // the component itself, no reference
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

HRESULT TFilterGraph::SelectedFilter(IMoniker* pMon) {
    if (!FOnSelectedFilter) return S_OK;
    ComPtr<IPropertyBag> bag;
    if (pMon) pMon->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.PutVoid());
    const CLSID clsid = ClassIdFrom(bag.Get());
    const std::u16string name = FriendlyNameFrom(bag.Get());
    bag = nullptr;
    return AskHandler([&] { return FOnSelectedFilter(pMon, name, clsid); }) ? S_OK : E_FAIL;
}

HRESULT TFilterGraph::CreatedFilter(IBaseFilter* pFil) {
    if (!FOnCreatedFilter) return S_OK;
    CLSID clsid = GUID_NULL;
    if (pFil && FAILED(pFil->GetClassID(&clsid))) clsid = GUID_NULL;
    return AskHandler([&] { return FOnCreatedFilter(pFil, clsid); }) ? S_OK : E_FAIL;
}

// Finds the component through the pin (its filter's graph passes the service
// request on to its site), not through the object it is called on.
HRESULT TFilterGraph::UnableToRender(IPin* pPin) {
    if (!pPin) return S_FALSE;
    PIN_INFO pin;
    HRESULT hr = pPin->QueryPinInfo(&pin);
    ComPtr<IBaseFilter> filter;
    filter.Attach(pin.pFilter);
    if (hr != S_OK || !filter) return S_FALSE;
    FILTER_INFO info;
    hr = filter->QueryFilterInfo(&info);
    ComPtr<IFilterGraph> graph;
    graph.Attach(info.pGraph);
    if (hr != S_OK || !graph) return S_FALSE;
    ComPtr<IServiceProvider> provider;
    if (graph->QueryInterface(IServiceProvider::iid, provider.PutVoid()) != S_OK || !provider) return S_FALSE;
    void* found = nullptr;
    if (provider->QueryService(SID_FilterGraphComponent, SID_FilterGraphComponent, &found) != S_OK || !found)
        return S_FALSE;
    auto* component = static_cast<TFilterGraph*>(found);
    if (!component->FOnUnableToRender) return S_FALSE;
    return component->AskHandler([&] { return component->FOnUnableToRender(pPin); }) ? S_OK : S_FALSE;
}

bool TFilterGraph::AskHandler(const std::function<bool()>& Ask) {
    try {
        return Ask();
    } catch (...) {
        if (FGraphManager) FGraphManager->Abort();
        if (FBuildDepth > 0) {
            if (!FBuildFailure) FBuildFailure = std::current_exception();  // the first reason is the one raised
        } else if (Application) {
            Application->HandleException(this);
        }
        return false;
    }
}

HRESULT TFilterGraph::RunBuild(const std::function<HRESULT()>& Step) {
    TFilterList before(FGraphManager.Get());
    ++FBuildDepth;
    HRESULT hr;
    try {
        hr = Step();
    } catch (...) {
        --FBuildDepth;
        throw;
    }
    --FBuildDepth;
    if (FBuildDepth > 0 || !FBuildFailure) return hr;

    std::exception_ptr failure = std::exchange(FBuildFailure, nullptr);
    TFilterList after(FGraphManager.Get());
    for (int i = 0; i < after.Count(); ++i)
        if (before.IndexOf(after[i]) < 0) FGraphManager->RemoveFilter(after[i]);
    std::rethrow_exception(failure);
}

}  // namespace vantaro
