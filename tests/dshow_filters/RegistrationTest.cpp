// The filters are creatable by class id, and the capture graph builder keeps
// the graph it is given or makes one.
#include "platform/com/ClassRegistry.h"
#include "platform/com/CoCreateInstance.h"
#include "platform/dshow/interfaces/BuilderInterfaces.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/dshow/MediaClasses.h"

#include <gtest/gtest.h>

namespace vantaro::test {
namespace {

// Checks that class ids lead to working objects, and how the capture graph builder comes by its
// graph. Each test registers the media classes before creating anything by class id. The fake
// stands in for a graph where only its identity matters: it is handed to one builder and made
// through the registry for another, and its graph operations just return E_NOTIMPL.
class FakeGraphBuilder : public ComObject<IGraphBuilder> {
public:
    HRESULT AddFilter(IBaseFilter*, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT RemoveFilter(IBaseFilter*) override { return E_NOTIMPL; }
    HRESULT EnumFilters(IEnumFilters**) override { return E_NOTIMPL; }
    HRESULT FindFilterByName(LPCWSTR, IBaseFilter**) override { return E_NOTIMPL; }
    HRESULT ConnectDirect(IPin*, IPin*, const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    HRESULT Reconnect(IPin*) override { return E_NOTIMPL; }
    HRESULT Disconnect(IPin*) override { return E_NOTIMPL; }
    HRESULT SetDefaultSyncSource() override { return E_NOTIMPL; }
    HRESULT Connect(IPin*, IPin*) override { return E_NOTIMPL; }
    HRESULT Render(IPin*) override { return E_NOTIMPL; }
    HRESULT RenderFile(LPCWSTR, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT AddSourceFilter(LPCWSTR, LPCWSTR, IBaseFilter**) override { return E_NOTIMPL; }
    HRESULT SetLogFile(DWORD_PTR) override { return E_NOTIMPL; }
    HRESULT Abort() override { return E_NOTIMPL; }
    HRESULT ShouldOperationContinue() override { return S_OK; }
};

TEST(FilterRegistration, EveryFilterIsCreatableWithAFriendlyName) {
    RegisterMediaClasses();
    RegisterMediaClasses();  // idempotent
    for (const CLSID& clsid : {CLSID_FFmpegSource, CLSID_FFmpegVideoDecoder, CLSID_FFmpegAudioDecoder,
                               CLSID_AudioRenderer, CLSID_DvdSubpictureDecoder, CLSID_Line21Decoder,
                               CLSID_Line21Decoder2}) {
        ComPtr<IBaseFilter> filter;
        ASSERT_EQ(S_OK, CoCreateInstanceAs(clsid, filter.Put())) << GuidToString(clsid);
        // Starts as the null GUID, so an id that was never filled in shows up as a mismatch below.
        CLSID reported{};
        filter->GetClassID(&reported);
        EXPECT_EQ(clsid, reported);
        auto entry = ClassRegistry::Instance().Find(clsid);
        // Fatal, because the lines below dereference the entry.
        ASSERT_TRUE(entry);
        EXPECT_FALSE(entry->friendlyName.empty());
        EXPECT_GT(entry->merit, 0u);
    }
    ComPtr<IReferenceClock> clock;
    EXPECT_EQ(S_OK, CoCreateInstanceAs(CLSID_SystemClock, clock.Put()));
}

TEST(CaptureGraphBuilder, KeepsTheGivenGraphOrCreatesOne) {
    RegisterMediaClasses();
    ComPtr<ICaptureGraphBuilder2> builder;
    ASSERT_EQ(S_OK, CoCreateInstanceAs(CLSID_CaptureGraphBuilder2, builder.Put()));
    auto given = MakeCom<FakeGraphBuilder>();
    // A refused null does not use up the builder's single chance: the call after it still
    // succeeds.
    EXPECT_EQ(E_POINTER, builder->SetFiltergraph(nullptr));
    ASSERT_EQ(S_OK, builder->SetFiltergraph(given.Get()));
    // The graph can be set only once; even the same one is refused the second time.
    EXPECT_EQ(E_UNEXPECTED, builder->SetFiltergraph(given.Get()));
    ComPtr<IGraphBuilder> got;
    ASSERT_EQ(S_OK, builder->GetFiltergraph(got.Put()));
    // The cast gives the fake's address as an IGraphBuilder, the interface the builder hands back.
    EXPECT_EQ(static_cast<IGraphBuilder*>(given.Get()), got.Get());

    // Without a graph, GetFiltergraph makes one from the registry.
    ClassOverride graphClass(CLSID_FilterGraph, FactoryOf<FakeGraphBuilder>());
    // A new builder is needed here, since the first one already holds the given graph.
    ComPtr<ICaptureGraphBuilder2> fresh;
    ASSERT_EQ(S_OK, CoCreateInstanceAs(CLSID_CaptureGraphBuilder2, fresh.Put()));
    ComPtr<IGraphBuilder> made;
    ASSERT_EQ(S_OK, fresh->GetFiltergraph(made.Put()));
    ASSERT_TRUE(made);
    ComPtr<IGraphBuilder> again;
    fresh->GetFiltergraph(again.Put());
    // The second call must return the graph made by the first. With a new one for each call,
    // filters added through one pointer would be absent from the other.
    EXPECT_EQ(made.Get(), again.Get());
}

}  // namespace
}  // namespace vantaro::test
