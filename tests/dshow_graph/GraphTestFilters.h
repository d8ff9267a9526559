// Small filters for graph tests: a pin-type vocabulary of our own (major type
// kTestMajor, subtypes kTypeA, kTypeB, ...), a filter with any number of inputs
// taking one subtype and outputs giving another, state calls recorded in a
// shared journal, an optional reference clock, an optional pre-roll hold, and
// registration of such filters as classes for intelligent connect.
#pragma once

#include <functional>

#include "platform/com/ClassRegistry.h"
#include "platform/com/ObjectWithSite.h"
#include "platform/com/ServiceProvider.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/base/FilterBase.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/dshow/interfaces/Uuids.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vantaro::test {

inline constexpr GUID kTestMajor = MakeGuid("{7E57A000-0000-4000-8000-000000000000}");
inline constexpr GUID kTypeA = MakeGuid("{7E57A001-0000-4000-8000-000000000000}");
inline constexpr GUID kTypeB = MakeGuid("{7E57A002-0000-4000-8000-000000000000}");
inline constexpr GUID kTypeC = MakeGuid("{7E57A003-0000-4000-8000-000000000000}");

// Who was told what, in order: "Renderer:Pause", "Source:Run", ...
class Journal {
public:
    void Add(std::string line);
    std::vector<std::string> Lines() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

struct TestFilterSpec {
    std::string label;               // used in the journal
    CLSID clsid = GUID_NULL;
    int inputs = 0;
    GUID inputType = GUID_NULL;
    int outputs = 0;
    GUID outputType = GUID_NULL;
    bool clock = false;              // offers IReferenceClock
    std::shared_ptr<Journal> journal;
};

class TestFilter : public FilterBase, public IReferenceClock {
public:
    explicit TestFilter(TestFilterSpec spec);
    ~TestFilter() override;

    HRESULT QueryInterface(REFIID riid, void** ppv) override { return FilterBase::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return FilterBase::AddRef(); }
    ULONG Release() override { return FilterBase::Release(); }

    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Run(REFERENCE_TIME tStart) override;
    HRESULT GetTime(REFERENCE_TIME* pTime) override;

    HRESULT CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) override;
    HRESULT GetPinType(PinBase* pin, int index, AM_MEDIA_TYPE* mt) override;

    IPin* In(int i = 0);
    IPin* Out(int i = 0);
    // While held, pausing does not complete (pre-roll not done).
    void Hold(bool held);
    REFERENCE_TIME RunStart() const { return runStart_; }
    void Report(LONG code, LONG_PTR p1, LONG_PTR p2) { NotifyEvent(code, p1, p2); }

protected:
    void* QueryOther(REFIID riid) override;
    bool IsIntermediate() const override;

private:
    TestFilterSpec spec_;
    std::atomic<bool> held_{false};
    std::atomic<REFERENCE_TIME> runStart_{0};
};

ComPtr<TestFilter> MakeTestFilter(TestFilterSpec spec);

// Registers a test filter class in the filter category while it lives.
class RegisteredTestFilter {
public:
    RegisteredTestFilter(TestFilterSpec spec, std::u16string name, DWORD merit);

private:
    ClassOverride override_;
};

// Records what the graph asks its site; refuses what it is told to.
class TestSite : public ComObject<IAMGraphBuilderCallback, IAMFilterGraphCallback> {
public:
    HRESULT SelectedFilter(IMoniker* pMon) override;
    HRESULT CreatedFilter(IBaseFilter* pFil) override;
    HRESULT UnableToRender(IPin* pPin) override;

    std::vector<std::u16string> selected;  // "FriendlyName" from each moniker's bag
    std::vector<CLSID> selectedIds;        // "CLSID" from each moniker's bag
    int created = 0;
    std::vector<ComPtr<IPin>> unrendered;
    ComPtr<IFilterGraph> graphOfUnrendered;  // reached through the pin
    CLSID refuseBefore = GUID_NULL;
    CLSID refuseAfter = GUID_NULL;
    std::function<void(int created)> afterCreated;  // told the running count
};

}  // namespace vantaro::test
