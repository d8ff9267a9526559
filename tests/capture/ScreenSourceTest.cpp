// The video device source on a second X server: what its pin offers and lets be
// chosen, how it behaves as a live source in a graph, and the end of a capture
// when the X server goes away.
#include "SecondScreen.h"

#include "../dshow_filters/TestSink.h"
#include "platform/com/CoCreateInstance.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/devices/DeviceMoniker.h"
#include "platform/dshow/interfaces/BuilderInterfaces.h"
#include "platform/dshow/interfaces/CaptureInterfaces.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/dshow/interfaces/Uuids.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace vantaro::test {
namespace {

using namespace std::chrono_literals;

// Captures a separate X server through the video source filter, first looking only at the formats
// its pin offers, then running it in a graph that ends in a sink the test can hold shut, and last
// killing the server in mid-capture. Each fixture builds on the one before: the server must be up
// before the source is bound, and the source must be in the graph before the builder renders it.
// Times are in units of 100 nanoseconds, so a second is 10,000,000 of them.
constexpr REFERENCE_TIME kSecond = 10'000'000;

// Takes pictures, noting the stream time each arrived at; while closed it holds
// the one that came (a renderer that has fallen behind).
class GatedSink : public TestSink {
public:
    GatedSink() : TestSink({MEDIASUBTYPE_RGB32}) {}
    // Atomic because the test's thread sets it while the delivering thread polls it.
    std::atomic<bool> closed{false};
    std::atomic<int> arrivals{0};

    // Blocks the delivering thread while the gate is closed, which makes the source see a slow
    // renderer. The state is polled too, so stopping the graph frees the thread even if the gate
    // is never opened. A picture is counted and recorded only once it gets past the gate.
    HRESULT ReceiveSample(InputPinBase* pin, const SamplePtr& sample) override {
        while (closed && State() != State_Stopped) std::this_thread::sleep_for(1ms);
        ++arrivals;
        return TestSink::ReceiveSample(pin, sample);
    }
};

// Uses EXPECT because ASSERT can't be used in a function that returns a value. A failure therefore
// comes back as a null pointer, which callers must check.
ComPtr<IBaseFilter> SourceFor(const SecondScreen& screen) {
    ComPtr<IMoniker> moniker;
    EXPECT_EQ(CreateDeviceMoniker(CLSID_VideoInputDeviceCategory, screen.DevicePath().c_str(), moniker.Put()), S_OK);
    ComPtr<IBaseFilter> source;
    if (moniker) {
        EXPECT_EQ(moniker->BindToObject(nullptr, nullptr, IBaseFilter::iid, source.PutVoid()), S_OK);
    }
    return source;
}

ComPtr<IPin> CapturePinOf(IBaseFilter* source) {
    ComPtr<IPin> pin;
    source->FindPin(u"Capture", pin.Put());
    return pin;
}

// Reads the format block as a VIDEOINFOHEADER without checking the format type, so pass only media
// types that carry one.
REFERENCE_TIME IntervalOf(const AM_MEDIA_TYPE& mt) {
    return reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat)->AvgTimePerFrame;
}

class ScreenSource : public ::testing::Test {
protected:
    SecondScreen screen{320, 240};
    void SetUp() override { ASSERT_TRUE(screen.Started()); }
};

TEST_F(ScreenSource, OffersTheScreenAsOneFormatWhoseRateIsChosen) {
    ComPtr<IBaseFilter> source = SourceFor(screen);
    ASSERT_TRUE(source);
    ComPtr<IAMStreamConfig> config;
    ASSERT_EQ(QueryInterfaceAs(CapturePinOf(source.Get()).Get(), config.Put()), S_OK);

    int count = 0, size = 0;
    ASSERT_EQ(config->GetNumberOfCapabilities(&count, &size), S_OK);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(size, static_cast<int>(sizeof(VIDEO_STREAM_CONFIG_CAPS)));
    AM_MEDIA_TYPE* mt = nullptr;
    VIDEO_STREAM_CONFIG_CAPS caps;
    // The media type is allocated for the caller, who must release it with DeleteMediaType. It is
    // edited in place below and offered back to the pin before that.
    ASSERT_EQ(config->GetStreamCaps(0, &mt, reinterpret_cast<BYTE*>(&caps)), S_OK);
    EXPECT_EQ(mt->subtype, MEDIASUBTYPE_RGB32);
    const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt->pbFormat);
    EXPECT_EQ(vih->bmiHeader.biWidth, 320);
    EXPECT_EQ(vih->bmiHeader.biHeight, -240) << "top row first";
    EXPECT_EQ(caps.MaxOutputSize, (SIZE{320, 240}));
    // A minimum interval below 333,333 units means the pin can go faster than 30 pictures a
    // second; the maximum allows one a second or slower.
    EXPECT_LT(caps.MinFrameInterval, kSecond / 30);
    EXPECT_GE(caps.MaxFrameInterval, kSecond);
    AM_MEDIA_TYPE* past = nullptr;
    EXPECT_EQ(config->GetStreamCaps(1, &past, reinterpret_cast<BYTE*>(&caps)), S_FALSE);

    // A rate within the range is taken; one outside it, or another size, is not.
    auto* v = reinterpret_cast<VIDEOINFOHEADER*>(mt->pbFormat);
    v->AvgTimePerFrame = kSecond / 15;
    EXPECT_EQ(config->SetFormat(mt), S_OK);
    // Two seconds per picture lies beyond the longest interval offered.
    v->AvgTimePerFrame = 2 * kSecond;
    EXPECT_EQ(config->SetFormat(mt), VFW_E_INVALIDMEDIATYPE);
    // Puts the accepted rate back, so that the width is the only thing wrong with the next
    // attempt.
    v->AvgTimePerFrame = kSecond / 15;
    v->bmiHeader.biWidth = 640;
    EXPECT_EQ(config->SetFormat(mt), VFW_E_INVALIDMEDIATYPE);
    DeleteMediaType(mt);
    // The two refused formats must not have disturbed the accepted one: the interval is still
    // 666,666 units, a fifteenth of a second.
    ASSERT_EQ(config->GetFormat(&mt), S_OK);
    EXPECT_EQ(IntervalOf(*mt), kSecond / 15);
    DeleteMediaType(mt);

    ComPtr<IKsPropertySet> properties;
    ASSERT_EQ(QueryInterfaceAs(CapturePinOf(source.Get()).Get(), properties.Put()), S_OK);
    GUID category{};
    DWORD returned = 0;
    EXPECT_EQ(properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category, sizeof(category),
                              &returned),
              S_OK);
    EXPECT_EQ(category, PIN_CATEGORY_CAPTURE);
}

// A graph of the screen's source and a sink, built by the capture builder.
class LiveGraph : public ScreenSource {
protected:
    ComPtr<IGraphBuilder> graph;
    ComPtr<ICaptureGraphBuilder2> builder;
    ComPtr<IBaseFilter> source;
    ComPtr<GatedSink> sink = MakeFilter<GatedSink>();
    ComPtr<IMediaControl> control;

    void SetUp() override {
        ScreenSource::SetUp();
        ASSERT_EQ(CoCreateInstanceAs(CLSID_FilterGraph, graph.Put()), S_OK);
        ASSERT_EQ(CoCreateInstanceAs(CLSID_CaptureGraphBuilder2, builder.Put()), S_OK);
        // The builder has to be given this graph before RenderStream, or it would not work on the
        // filters added below.
        ASSERT_EQ(builder->SetFiltergraph(graph.Get()), S_OK);
        source = SourceFor(screen);
        ASSERT_TRUE(source);
        ASSERT_EQ(graph->AddFilter(source.Get(), u"Screen"), S_OK);
        ASSERT_EQ(graph->AddFilter(sink.Get(), u"Sink"), S_OK);
        // The source has only a capture pin, so the preview request is served from that pin. The
        // builder says so with a success code other than S_OK, which is why the exact value is
        // compared.
        ASSERT_EQ(builder->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, source.Get(), nullptr, sink.Get()),
                  VFW_S_NOPREVIEWPIN);
        ASSERT_EQ(QueryInterfaceAs(graph.Get(), control.Put()), S_OK);
    }
    void TearDown() override {
        // TearDown also runs when SetUp gave up early, and then control may still be null.
        if (control) control->Stop();
    }
};

TEST_F(LiveGraph, PausesAtOnceWithoutPicturesAndStampsEachWithItsCaptureTime) {
    ComPtr<IAMStreamConfig> config;
    EXPECT_EQ(builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, source.Get(), IAMStreamConfig::iid,
                                     config.PutVoid()),
              S_OK);
    ComPtr<IPin> pin;
    EXPECT_EQ(builder->FindPin(source.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE, nullptr, FALSE, 0, pin.Put()), S_OK);
    // No pin carries the preview category, although the same category was accepted by RenderStream
    // in SetUp.
    EXPECT_EQ(builder->FindPin(source.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_PREVIEW, nullptr, FALSE, 0, pin.Put()), E_FAIL);

    EXPECT_EQ(control->Pause(), S_OK) << "a live graph does not wait for pre-roll";
    OAFilterState state = 0;
    // A success code: the graph is paused, but a live source has no picture to cue with.
    EXPECT_EQ(control->GetState(0, &state), VFW_S_CANT_CUE);
    EXPECT_EQ(state, State_Paused);
    // At 30 pictures a second, about six would have arrived in this time if the source were
    // capturing.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(sink->arrivals, 0) << "nothing captured while paused";

    ASSERT_EQ(control->Run(), S_OK);
    ASSERT_TRUE(sink->WaitForSamples(5, 5s));
    const auto samples = sink->Samples();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        EXPECT_TRUE(samples[i].hasTime);
        EXPECT_EQ(samples[i].size, 320u * 240u * 4u);
        // Each picture lasts one interval of the default rate, 333,333 units. The gaps between
        // start times are not compared, since those are real capture times; they only have to
        // increase.
        EXPECT_EQ(samples[i].stop - samples[i].start, kSecond / 30);
        if (i) {
            EXPECT_GT(samples[i].start, samples[i - 1].start);
        }
    }
    EXPECT_TRUE(samples[0].discontinuity);
}

TEST_F(LiveGraph, DropsPicturesARendererBehindHasNoRoomFor) {
    ASSERT_EQ(control->Run(), S_OK);
    ASSERT_TRUE(sink->WaitForSamples(2, 5s));
    sink->closed = true;
    std::this_thread::sleep_for(700ms);  // some twenty pictures are taken meanwhile
    // The picture held at the gate is not recorded yet, so it survives this call and counts as
    // stale below.
    sink->Clear();
    REFERENCE_TIME opened = 0;
    // Read before the gate opens, so a picture that starts earlier than this was taken while the
    // sink was blocked.
    ASSERT_TRUE(sink->StreamTime(&opened));
    sink->closed = false;
    // With eight pictures and at most three stale ones, at least five must be new, which shows
    // that capture carried on after the hold-up.
    ASSERT_TRUE(sink->WaitForSamples(8, 5s));
    // What was taken before the renderer caught up is the picture it held and the
    // few the pin's queue keeps; everything after was taken since.
    int stale = 0;
    for (const auto& sample : sink->Samples()) stale += sample.start < opened;
    EXPECT_LE(stale, 3);
}

TEST_F(LiveGraph, ALostDisplayEndsTheCaptureWithAnEventAndTheGraphStaysUsable) {
    ComPtr<IMediaEvent> events;
    ASSERT_EQ(QueryInterfaceAs(graph.Get(), events.Put()), S_OK);
    ASSERT_EQ(control->Run(), S_OK);
    ASSERT_TRUE(sink->WaitForSamples(2, 5s));
    screen.Kill();

    bool lost = false;
    // Other events may come first, so the loop reads on until the loss is reported or ten seconds
    // have passed. Each GetEvent waits up to 100 milliseconds, and a wait that times out has no
    // parameters to free.
    for (auto end = std::chrono::steady_clock::now() + 10s; !lost && std::chrono::steady_clock::now() < end;) {
        LONG code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        if (events->GetEvent(&code, &p1, &p2, 100) != S_OK) continue;
        if (code == EC_DEVICE_LOST) {
            lost = true;
            ComPtr<IBaseFilter> device;
            // The first parameter is the lost filter as an IUnknown. Asking it for IBaseFilter
            // gives a pointer that can be compared with the source.
            reinterpret_cast<IUnknown*>(p1)->QueryInterface(IBaseFilter::iid, device.PutVoid());
            EXPECT_EQ(device.Get(), source.Get());
            EXPECT_EQ(p2, 1) << "removed";
        }
        // Must come after the last use of p1, because it releases the reference the event holds on
        // the filter. It is needed for every event received, not only for the awaited one.
        events->FreeEventParams(code, p1, p2);
    }
    ASSERT_TRUE(lost);
    EXPECT_EQ(control->Stop(), S_OK);
    // Running again has to reopen the display, so the failure appears here as an error code and
    // not as another event.
    EXPECT_EQ(control->Run(), HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED)) << "the display is gone";
    // The failed Run is followed by a Stop so that the filter is stopped before it is removed.
    EXPECT_EQ(control->Stop(), S_OK);
    EXPECT_EQ(graph->RemoveFilter(source.Get()), S_OK);
}

}  // namespace
}  // namespace vantaro::test
