// The DVD stream-change events: the stream's language comes from the DVD
// navigator, reached through the component in DVD mode. A stand-in DVD builder
// (put in place of the registered class) owns a real filter graph and answers
// for a stand-in navigator that reports scripted languages.
#include "TestComponents.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/CoCreateInstance.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Exception.h"
#include "platform/win/loop/Gui.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

namespace vantaro::test {
namespace {

using Lines = std::vector<std::string>;

// Answers the language queries from its tables; a stream not in a table fails
// with E_INVALIDARG.
class FakeNavigator : public ComObject<IDvdInfo2> {
public:
    // Stream number to language id. A test adds or omits streams here to script what the navigator
    // knows.
    std::map<ULONG, LCID> audio, subpictures;
    // Counts look-ups in both tables, failed ones included.
    int queries = 0;

    HRESULT GetCurrentDomain(DVD_DOMAIN* pDomain) override {
        *pDomain = DVD_DOMAIN_Title;
        return S_OK;
    }
    HRESULT GetAudioLanguage(ULONG ulStream, LCID* pLanguage) override { return Look(audio, ulStream, pLanguage); }
    HRESULT GetSubpictureLanguage(ULONG ulStream, LCID* pLanguage) override {
        return Look(subpictures, ulStream, pLanguage);
    }
    HRESULT GetState(IDvdState**) override { return E_NOTIMPL; }

private:
    HRESULT Look(const std::map<ULONG, LCID>& table, ULONG stream, LCID* lcid) {
        ++queries;
        auto at = table.find(stream);
        // The caller's variable is left untouched on failure, so the 0 that the handler sees for
        // an unknown subpicture stream comes from the component and not from here.
        if (at == table.end()) return E_INVALIDARG;
        *lcid = at->second;
        return S_OK;
    }
};

class FakeDvdBuilder : public ComObject<IDvdGraphBuilder> {
public:
    // The counter belongs to the fixture, because the component creates the builder and the test
    // never holds it. It must outlive every builder made.
    explicit FakeDvdBuilder(ComPtr<FakeNavigator> navigator, int* navigatorRequests)
        : navigator_(std::move(navigator)), requests_(navigatorRequests) {
        // The result is not checked here; if creation fails, graph_ stays empty and GetFiltergraph
        // answers E_FAIL.
        CoCreateInstanceAs(CLSID_FilterGraph, graph_.Put());
    }
    HRESULT GetFiltergraph(IGraphBuilder** ppGB) override {
        *ppGB = graph_.Get();
        // By COM rules the pointer handed out carries its own reference, which the caller
        // releases.
        if (graph_) graph_->AddRef();
        return graph_ ? S_OK : E_FAIL;
    }
    HRESULT GetDvdInterface(REFIID riid, void** ppvIF) override {
        *ppvIF = nullptr;
        if (riid != IDvdInfo2::iid) return E_NOINTERFACE;
        // Only requests for the navigator count; other interfaces were turned away above, so they
        // cannot disturb the expected numbers.
        ++*requests_;
        return navigator_->QueryInterface(riid, ppvIF);
    }
    HRESULT RenderDvdVideoVolume(LPCWSTR, DWORD, AM_DVD_RENDERSTATUS*) override { return E_NOTIMPL; }

private:
    ComPtr<IGraphBuilder> graph_;
    ComPtr<FakeNavigator> navigator_;
    int* requests_;
};

class DvdLanguage : public ::testing::Test {
protected:
    ComPtr<FakeNavigator> navigator = MakeCom<FakeNavigator>();
    int navigatorRequests = 0;
    // Declared after the navigator and the counter that its lambda uses, and before the graph.
    // Members are destroyed in reverse, so the override stays in place until the graph is gone.
    ClassOverride builderClass{
        CLSID_DvdGraphBuilder, [this](REFIID riid, void** ppv) {
            // Each creation makes a new builder, but all of them share the fixture's navigator and
            // counter.
            return MakeCom<FakeDvdBuilder>(navigator, &navigatorRequests)->QueryInterface(riid, ppv);
        }};
    std::unique_ptr<TFilterGraph> graph = std::make_unique<TFilterGraph>(nullptr);
    ComPtr<IMediaEventSink> sink;
    // Calls of the raw event handler, which Raise watches to know that an event has been delivered
    // even when no DVD handler is set.
    int rawSeen = 0;
    Lines fired;
    Lines reported;

    void SetUp() override {
        // Stream 1 is left out of the audio table and stream 3 has an id that names no language,
        // so known, unnamed and unknown streams can all be raised.
        navigator->audio = {{0, 0x0409}, {2, 0x0407}, {3, 0x04FF}};
        navigator->subpictures = {{1, 0x040C}};
        Application->SetOnException([this](TObject*, const Exception& e) { reported.push_back(e.Message()); });
        graph->SetOnDSEvent([this](TComponent*, LONG, LONG_PTR, LONG_PTR) { ++rawSeen; });
        // The mode is set while the graph is still inactive, so that activation already goes by
        // way of the DVD builder.
        graph->SetGraphMode(gmDVD);
        graph->SetActive(true);
        ASSERT_EQ(graph->QueryInterface(IMediaEventSink::iid, sink.PutVoid()), S_OK);
    }
    void TearDown() override {
        graph->SetActive(false);
        Application->SetOnException({});
    }
    // Kept out of SetUp because one test needs the component without these handlers. Each call
    // becomes one line of stream, decimal language id and quoted name, which keeps an empty name
    // visible.
    void HandleStreamChanges() {
        graph->SetOnDVDAudioStreamChange([this](TObject*, int stream, int lcid, const std::string& lang) {
            fired.push_back("audio " + std::to_string(stream) + " " + std::to_string(lcid) + " '" + lang + "'");
        });
        graph->SetOnDVDSubpictureStreamChange([this](TObject*, int stream, int lcid, const std::string& lang) {
            fired.push_back("subpicture " + std::to_string(stream) + " " + std::to_string(lcid) + " '" + lang + "'");
        });
    }
    // Sends an event through the graph's own sink and waits for it to come out at the component.
    // The assertions here end only this helper, so a calling test goes on after a failure.
    void Raise(LONG code, LONG_PTR p1) {
        int before = rawSeen;
        ASSERT_EQ(sink->Notify(code, p1, 0), S_OK);
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (rawSeen == before && std::chrono::steady_clock::now() < end) {
            // Delivery depends on the message loop, so the wait has to pump messages; sleeping
            // alone would run into the ten-second limit.
            ProcessMessages();
            // Checked again so that no pause is added once the event has arrived.
            if (rawSeen == before) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_GT(rawSeen, before) << "event " << code << " not delivered";
    }
};

TEST_F(DvdLanguage, StreamChangesCarryTheLanguageIdAndItsEnglishName) {
    HandleStreamChanges();
    Raise(EC_DVD_AUDIO_STREAM_CHANGE, 2);
    Raise(EC_DVD_AUDIO_STREAM_CHANGE, 0);
    Raise(EC_DVD_SUBPICTURE_STREAM_CHANGE, 1);
    // The ids appear in decimal: 0x0407 is 4 * 256 + 7 = 1031, 0x0409 is 1033 and 0x040C is 1036.
    EXPECT_EQ(fired, (Lines{"audio 2 1031 'German'", "audio 0 1033 'English'", "subpicture 1 1036 'French'"}));
    EXPECT_TRUE(reported.empty());
}

TEST_F(DvdLanguage, AnUnnamedLanguageOrAFailedSubpictureQueryGivesNoName) {
    HandleStreamChanges();
    Raise(EC_DVD_AUDIO_STREAM_CHANGE, 3);       // a language id without a known language
    Raise(EC_DVD_SUBPICTURE_STREAM_CHANGE, 7);  // the navigator does not know the stream
    // The two empty names have different causes. Stream 3 passes its id 0x04FF on as 1279 with no
    // name found, while the failed query for stream 7 leaves the id at 0.
    EXPECT_EQ(fired, (Lines{"audio 3 1279 ''", "subpicture 7 0 ''"}));
    EXPECT_TRUE(reported.empty());
}

// Unlike a subpicture stream, an unknown audio stream does not reach its handler at all: stream 9
// is in no table, the query fails, and the error goes to the application's handler instead.
TEST_F(DvdLanguage, AFailedAudioQueryIsReportedAndRaisesNothing) {
    HandleStreamChanges();
    Raise(EC_DVD_AUDIO_STREAM_CHANGE, 9);
    EXPECT_TRUE(fired.empty());
    ASSERT_EQ(reported.size(), 1u);
    Raise(EC_DVD_AUDIO_STREAM_CHANGE, 2);  // later events still flow
    EXPECT_EQ(fired, (Lines{"audio 2 1031 'German'"}));
}

TEST_F(DvdLanguage, WithoutHandlersTheNavigatorIsNotAsked) {
    // Raise still returns normally here, because it waits for the raw event and not for a DVD
    // handler.
    Raise(EC_DVD_AUDIO_STREAM_CHANGE, 2);
    Raise(EC_DVD_SUBPICTURE_STREAM_CHANGE, 1);
    EXPECT_EQ(navigatorRequests, 0);
    EXPECT_EQ(navigator->queries, 0);
    // Only the event that is handled asks.
    graph->SetOnDVDSubpictureStreamChange([](TObject*, int, int, const std::string&) {});
    Raise(EC_DVD_AUDIO_STREAM_CHANGE, 2);
    EXPECT_EQ(navigatorRequests, 0);
    Raise(EC_DVD_SUBPICTURE_STREAM_CHANGE, 1);
    // One handled event costs one request to the builder and one query to the navigator.
    EXPECT_EQ(navigatorRequests, 1);
    EXPECT_EQ(navigator->queries, 1);
}

}  // namespace
}  // namespace vantaro::test
