// TFilter: a non-visual component that holds one filter of any kind and brings it
// into a TFilterGraph. The filter is chosen in one of three ways, the last one set
// winning: by class id (ClassId), by the friendly name under which the class is
// registered as a filter (FriendlyName), or by a moniker that names it (SetMoniker,
// e.g. one from a device enumerator). The filter is made as soon as it is chosen,
// so that it can be configured through QueryInterface before any graph exists, and
// it is kept with its settings across activations.
//
// Attached to a graph (ComponentProtocol.h) it is added, under the component's
// name, whenever the graph becomes active, and removed when it becomes inactive;
// ClearGraph leaves it in. Choosing another filter while the graph is active puts
// the new one in place of the old. A filter that cannot be made raises
// EDirectShowException with the result code.
#pragma once

#include "ComponentProtocol.h"
#include "DSUtil.h"

#include "platform/com/Moniker.h"
#include "platform/vcl/Component.h"

#include <string>

namespace vantaro {

class TFilterGraph;

class TFilter : public TComponent, public IFilter {
public:
    explicit TFilter(TComponent* AOwner);
    ~TFilter() override;

    // ---- published properties ------------------------------------------------
    TFilterGraph* FilterGraph() const { return FFilterGraph; }
    // Detaches from the current graph and attaches to Value; an active graph takes
    // the filter at once.
    void SetFilterGraph(TFilterGraph* Value);
    // The class of the filter held, GUID_NULL while none; chosen by a friendly name
    // or a moniker it is the class the filter reports (IPersist), when it does.
    const CLSID& ClassId() const { return FClassId; }
    void SetClassId(const CLSID& Value);
    // Published in the curly-brace form; an empty string lets the filter go.
    void SetClassIdText(const std::string& Value);
    // The registered friendly name of the filter's class ("Null Renderer"), empty
    // when it has none or the filter came from a moniker without one.
    const std::string& FriendlyName() const { return FFriendlyName; }
    void SetFriendlyName(const std::string& Value);

    // ---- run time ----------------------------------------------------------------
    // Binds the moniker to the filter it names; its property bag's FriendlyName
    // (when it has one) becomes FriendlyName. Null lets the filter go.
    void SetMoniker(IMoniker* Value);
    IMoniker* Moniker() const { return FMoniker.Get(); }
    // The filter held (null while none is chosen).
    ComPtr<IBaseFilter> BaseFilter() const { return FFilter; }

    // ---- object model ----------------------------------------------------------
    // IUnknown and IFilter; then every interface of the filter held.
    // AddRef/Release do not count.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IFilter
    ComPtr<IBaseFilter> GetFilter() override;
    std::string GetName() override;
    void NotifyFilter(TFilterOperation Operation, LONG Param) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void Attach(TFilterGraph* Value);
    // Puts Filter in place of the one held, in the graph too while it is in one.
    void Replace(ComPtr<IBaseFilter> Filter, const CLSID& ClassId, std::string FriendlyName,
                 ComPtr<IMoniker> Moniker);

    TFilterGraph* FFilterGraph = nullptr;
    ComPtr<IBaseFilter> FFilter;
    ComPtr<IMoniker> FMoniker;
    CLSID FClassId{};
    std::string FFriendlyName;
    bool FInGraph = false;  // the graph is built with this component: foAdded to foRemoving
};

}  // namespace vantaro
