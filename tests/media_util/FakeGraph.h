// A minimal graph, filter and pin for exercising the lists: enough of each
// interface to enumerate, name and connect, nothing that streams.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/FilterInterfaces.h"

#include <string>
#include <vector>

namespace vantaro::test {

// Enumerates a copy of the list taken at construction. Later changes to the graph or filter do not
// disturb a running enumeration, and the copied references keep the items alive until the
// enumerator goes.
template <class Enum, class Item>
class FakeEnum : public ComObject<Enum> {
public:
    explicit FakeEnum(std::vector<ComPtr<Item>> items) : items_(std::move(items)) {}
    // Returns S_FALSE when fewer items are left than were asked for, though those found are still
    // handed out. With three items, Next(2) gives two and S_OK, and the next Next(2) gives one and
    // S_FALSE. fetched may be null.
    HRESULT Next(ULONG count, Item** out, ULONG* fetched) override {
        ULONG n = 0;
        for (; n < count && pos_ < items_.size(); ++n, ++pos_) items_[pos_].CopyTo(&out[n]);
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        // The position may run past the end: at 2 of 3 items, Skip(2) moves it to 4 and returns
        // S_FALSE. Next then yields nothing until Reset.
        pos_ += count;
        return pos_ <= items_.size() ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        pos_ = 0;
        return S_OK;
    }
    HRESULT Clone(Enum**) override { return E_NOTIMPL; }

private:
    std::vector<ComPtr<Item>> items_;
    std::size_t pos_ = 0;
};

class FakeFilter;

class FakePin : public ComObject<IPin> {
public:
    FakePin(FakeFilter* owner, PIN_DIRECTION dir, std::u16string name) : owner_(owner), dir_(dir), name_(std::move(name)) {}
    // Sets this side only, so a connection needs a call on each pin. Two pins linked to each other
    // hold references both ways until Disconnect, which also clears just its own side.
    void Link(IPin* peer) { peer_ = peer; }

    HRESULT Connect(IPin*, const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    HRESULT ReceiveConnection(IPin*, const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    HRESULT Disconnect() override {
        peer_ = nullptr;
        return S_OK;
    }
    HRESULT ConnectedTo(IPin** pin) override {
        *pin = nullptr;
        if (!peer_) return VFW_E_NOT_CONNECTED;
        return peer_.CopyTo(pin);
    }
    HRESULT ConnectionMediaType(AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    // Defined after FakeFilter, because it calls the owner and needs the complete type.
    HRESULT QueryPinInfo(PIN_INFO* info) override;
    HRESULT QueryDirection(PIN_DIRECTION* dir) override {
        *dir = dir_;
        return S_OK;
    }
    HRESULT QueryId(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT QueryAccept(const AM_MEDIA_TYPE*) override { return S_FALSE; }
    HRESULT EnumMediaTypes(IEnumMediaTypes**) override { return E_NOTIMPL; }
    HRESULT QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }
    HRESULT EndOfStream() override { return S_OK; }
    HRESULT BeginFlush() override { return S_OK; }
    HRESULT EndFlush() override { return S_OK; }
    HRESULT NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override { return S_OK; }

private:
    // Not counted, since a counted pointer would form a cycle with the filter's list. A pin must
    // therefore not be asked for its info once its filter is gone.
    FakeFilter* owner_;  // the filter owns its pins
    PIN_DIRECTION dir_;
    std::u16string name_;
    ComPtr<IPin> peer_;
};

class FakeFilter : public ComObject<IBaseFilter> {
public:
    // Inputs come before outputs, and Pin(i) counts across both: with one input and two outputs, 0
    // is In0, 1 is Out0 and 2 is Out1.
    FakeFilter(std::u16string name, int inputs, int outputs) : name_(std::move(name)) {
        for (int i = 0; i < inputs; ++i) pins_.push_back(MakeCom<FakePin>(this, PINDIR_INPUT, u"In" + Num(i)));
        for (int i = 0; i < outputs; ++i) pins_.push_back(MakeCom<FakePin>(this, PINDIR_OUTPUT, u"Out" + Num(i)));
    }
    ~FakeFilter() override = default;
    // The pointer is borrowed from the filter, and the index is not checked.
    FakePin* Pin(int i) const { return pins_[static_cast<std::size_t>(i)].Get(); }
    void SetGraph(IFilterGraph* graph) { graph_ = graph; }

    HRESULT GetClassID(CLSID* id) override {
        *id = GUID_NULL;
        return S_OK;
    }
    HRESULT Stop() override { return S_OK; }
    HRESULT Pause() override { return S_OK; }
    HRESULT Run(REFERENCE_TIME) override { return S_OK; }
    HRESULT GetState(DWORD, FILTER_STATE* s) override {
        *s = State_Stopped;
        return S_OK;
    }
    HRESULT SetSyncSource(IReferenceClock*) override { return S_OK; }
    HRESULT GetSyncSource(IReferenceClock** c) override {
        *c = nullptr;
        return S_OK;
    }
    HRESULT EnumPins(IEnumPins** out) override {
        // The enumerator works on IPin, so the list is converted element by element.
        std::vector<ComPtr<IPin>> pins(pins_.begin(), pins_.end());
        *out = MakeCom<FakeEnum<IEnumPins, IPin>>(std::move(pins)).Detach();
        return S_OK;
    }
    HRESULT FindPin(LPCWSTR, IPin**) override { return VFW_E_NOT_FOUND; }
    HRESULT QueryFilterInfo(FILTER_INFO* info) override {
        *info = FILTER_INFO{};
        // copy adds no terminator. The structure was zeroed just before, and stopping one short of
        // the array leaves a zero at the end however long the name is.
        name_.copy(info->achName, MAX_FILTER_NAME - 1);
        info->pGraph = graph_;
        // The caller receives a counted graph pointer and has to release it.
        if (graph_) graph_->AddRef();
        return S_OK;
    }
    // The name offered by the graph is ignored, so the filter keeps the one given to its
    // constructor.
    HRESULT JoinFilterGraph(IFilterGraph* graph, LPCWSTR) override {
        graph_ = graph;
        return S_OK;
    }
    HRESULT QueryVendorInfo(LPWSTR*) override { return E_NOTIMPL; }

private:
    // Yields a single character, so it serves indexes 0 to 9, which limits a filter to ten pins in
    // each direction.
    static std::u16string Num(int i) { return std::u16string(1, static_cast<char16_t>(u'0' + i)); }
    std::u16string name_;
    // Not counted: the graph holds the filter, and a reference back would keep both alive. The
    // graph resets it through JoinFilterGraph.
    IFilterGraph* graph_ = nullptr;
    std::vector<ComPtr<FakePin>> pins_;
};

inline HRESULT FakePin::QueryPinInfo(PIN_INFO* info) {
    *info = PIN_INFO{};
    info->pFilter = owner_;
    // The caller owns the filter reference in the result and must release it.
    owner_->AddRef();
    info->dir = dir_;
    name_.copy(info->achName, MAX_PIN_NAME - 1);
    return S_OK;
}

// A graph that only holds and enumerates filters.
class FakeGraph : public ComObject<IFilterGraph> {
public:
    HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) override {
        filters_.emplace_back(filter);
        return filter->JoinFilterGraph(this, name);
    }
    HRESULT RemoveFilter(IBaseFilter* filter) override {
        for (auto it = filters_.begin(); it != filters_.end(); ++it)
            if (it->Get() == filter) {
                // Told before the erase, because the list may hold the last reference to the
                // filter.
                filter->JoinFilterGraph(nullptr, nullptr);
                filters_.erase(it);
                return S_OK;
            }
        return VFW_E_NOT_FOUND;
    }
    HRESULT EnumFilters(IEnumFilters** out) override {
        *out = MakeCom<FakeEnum<IEnumFilters, IBaseFilter>>(filters_).Detach();
        return S_OK;
    }
    HRESULT FindFilterByName(LPCWSTR, IBaseFilter**) override { return VFW_E_NOT_FOUND; }
    HRESULT ConnectDirect(IPin*, IPin*, const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    HRESULT Reconnect(IPin*) override { return E_NOTIMPL; }
    // Clears the given pin only; its peer needs a call of its own.
    HRESULT Disconnect(IPin* pin) override { return pin->Disconnect(); }
    HRESULT SetDefaultSyncSource() override { return S_OK; }
    // Filters hold no reference back; drop them before the graph goes.
    void Clear() {
        for (auto& f : filters_) f->JoinFilterGraph(nullptr, nullptr);
        filters_.clear();
    }

private:
    std::vector<ComPtr<IBaseFilter>> filters_;
};

}  // namespace vantaro::test
