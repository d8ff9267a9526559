/*
 * Builds filters whose behaviour comes from a TestFilterSpec, and a site that records the graph's
 * callbacks. The spec fixes the pins, the one subtype accepted per direction and whether a clock
 * is offered. State calls are written to the shared journal, then passed to FilterBase, which does
 * the real work. Hold sets a flag that IsIntermediate reads, which lets a test stretch a pause for
 * as long as it needs.
 */
#include "GraphTestFilters.h"

#include "platform/com/Moniker.h"
#include "platform/com/PropertyBag.h"
#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/base/OutputPinBase.h"
#include "platform/dshow/base/SystemClock.h"

namespace vantaro::test {

void Journal::Add(std::string line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
}

// Returns a copy made under the lock, so a test can compare it while filters on other threads go
// on adding lines.
std::vector<std::string> Journal::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

void Journal::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

// The base is initialised first, so the class id is read before spec is moved into the member.
TestFilter::TestFilter(TestFilterSpec spec) : FilterBase(spec.clsid), spec_(std::move(spec)) {
    // Pins are named by index, In0, In1 and so on; the single added character is a digit for
    // indexes 0 to 9.
    for (int i = 0; i < spec_.inputs; ++i)
        AddPin(std::make_unique<InputPinBase>(this, u"In" + std::u16string(1, static_cast<char16_t>(u'0' + i))));
    for (int i = 0; i < spec_.outputs; ++i)
        AddPin(std::make_unique<OutputPinBase>(this, u"Out" + std::u16string(1, static_cast<char16_t>(u'0' + i)), 4));
}

TestFilter::~TestFilter() = default;

void* TestFilter::QueryOther(REFIID riid) {
    // The class always derives from IReferenceClock, so this flag alone decides whether the graph
    // can find a clock here.
    if (spec_.clock && IReferenceClock::Implements(riid)) return static_cast<IReferenceClock*>(this);
    return FilterBase::QueryOther(riid);
}

HRESULT TestFilter::Stop() {
    // Written before the base acts, so the journal shows the order of the calls, whatever their
    // results.
    if (spec_.journal) spec_.journal->Add(spec_.label + ":Stop");
    return FilterBase::Stop();
}

HRESULT TestFilter::Pause() {
    if (spec_.journal) spec_.journal->Add(spec_.label + ":Pause");
    return FilterBase::Pause();
}

HRESULT TestFilter::Run(REFERENCE_TIME tStart) {
    if (spec_.journal) spec_.journal->Add(spec_.label + ":Run");
    runStart_ = tStart;
    return FilterBase::Run(tStart);
}

HRESULT TestFilter::GetTime(REFERENCE_TIME* pTime) {
    if (!pTime) return E_POINTER;
    *pTime = SystemClock::Now();
    return S_OK;
}

HRESULT TestFilter::CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) {
    // With inputType kTypeA, an input takes kTestMajor/kTypeA and refuses kTypeB. The format block
    // is not looked at.
    GUID wanted = pin->Direction() == PINDIR_INPUT ? spec_.inputType : spec_.outputType;
    return mt.majortype == kTestMajor && mt.subtype == wanted ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT TestFilter::GetPinType(PinBase* pin, int index, AM_MEDIA_TYPE* mt) {
    // An output offers one type, at index 0; index 1 ends the list. Inputs offer none and only
    // judge what is proposed.
    if (pin->Direction() != PINDIR_OUTPUT || index > 0) return VFW_S_NO_MORE_ITEMS;
    *mt = AM_MEDIA_TYPE{};
    mt->majortype = kTestMajor;
    mt->subtype = spec_.outputType;
    mt->formattype = FORMAT_None;
    return S_OK;
}

IPin* TestFilter::In(int i) { return InputPins().at(static_cast<std::size_t>(i)); }
IPin* TestFilter::Out(int i) { return OutputPins().at(static_cast<std::size_t>(i)); }

void TestFilter::Hold(bool held) {
    {
        // The lock covers just the flag and is released before StateChanged is called.
        std::lock_guard lock(StateMutex());
        held_ = held;
    }
    StateChanged();
}

// Holding affects only the paused state; a held filter that is stopped or running is not reported
// as intermediate.
bool TestFilter::IsIntermediate() const { return held_ && State() == State_Paused; }

ComPtr<TestFilter> MakeTestFilter(TestFilterSpec spec) { return MakeFilter<TestFilter>(std::move(spec)); }

RegisteredTestFilter::RegisteredTestFilter(TestFilterSpec spec, std::u16string name, DWORD merit)
    : override_(RegisteredClass{spec.clsid, kFilterCategory, std::move(name), merit,
                                [spec](REFIID riid, void** ppv) -> HRESULT {
                                    // The temporary pointer keeps the new filter alive during the
                                    // query. If the query fails, the filter goes away with it. The
                                    // captured copy of the spec lets the factory be called many
                                    // times.
                                    return MakeTestFilter(spec)->QueryInterface(riid, ppv);
                                }}) {}

HRESULT TestSite::SelectedFilter(IMoniker* pMon) {
    ComPtr<IPropertyBag> bag;
    if (FAILED(pMon->BindToStorage(nullptr, nullptr, IPropertyBag::iid, bag.PutVoid()))) return E_FAIL;
    Variant name, id;
    bag->Read(u"FriendlyName", &name, nullptr);
    bag->Read(u"CLSID", &id, nullptr);
    selected.push_back(name.ToString());
    CLSID clsid{};
    auto text = id.ToString();
    // GUID text is plain ASCII, so cutting each UTF-16 unit to a char loses nothing.
    std::string narrow(text.begin(), text.end());
    ParseGuid(narrow, &clsid);
    selectedIds.push_back(clsid);
    // A failure code turns the candidate down before it is created. It has been recorded by then,
    // so refused filters appear in both lists too.
    return clsid == refuseBefore ? E_FAIL : S_OK;
}

HRESULT TestSite::CreatedFilter(IBaseFilter* pFil) {
    ++created;
    // Runs after counting, so the first filter passes 1, and inside the callback, so a test can
    // act on the graph in mid-build.
    if (afterCreated) afterCreated(created);
    CLSID clsid{};
    pFil->GetClassID(&clsid);
    return clsid == refuseAfter ? E_FAIL : S_OK;
}

HRESULT TestSite::UnableToRender(IPin* pPin) {
    unrendered.emplace_back(pPin);
    PIN_INFO pin;
    if (SUCCEEDED(pPin->QueryPinInfo(&pin)) && pin.pFilter) {
        FILTER_INFO filter;
        if (SUCCEEDED(pin.pFilter->QueryFilterInfo(&filter)) && filter.pGraph) {
            // QueryPinInfo and QueryFilterInfo hand out references the caller must release; the
            // graph is stored before its reference is given back.
            graphOfUnrendered = filter.pGraph;
            filter.pGraph->Release();
        }
        pin.pFilter->Release();
    }
    // Not S_OK, so the site does not claim to have rendered the pin itself.
    return S_FALSE;
}

}  // namespace vantaro::test
