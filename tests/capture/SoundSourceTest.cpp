// The sound input source on ALSA's null device (silence, where ALSA lists it): the
// format chosen through its pin, and 16-bit blocks of it stamped in a running graph.
#include "../dshow_filters/TestSink.h"
#include "platform/com/CoCreateInstance.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/devices/DeviceMoniker.h"
#include "platform/dshow/interfaces/CaptureInterfaces.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/dshow/interfaces/Uuids.h"

#include <gtest/gtest.h>

namespace vantaro::test {
namespace {

using namespace std::chrono_literals;

TEST(SoundSource, CapturesTheChosenFormatInAGraph) {
    ComPtr<IMoniker> moniker;
    ASSERT_EQ(CreateDeviceMoniker(CLSID_AudioInputDeviceCategory, u"alsa:null", moniker.Put()), S_OK);
    ComPtr<IBaseFilter> source;
    // A machine without the null capture device skips the test here, at the bind; the moniker
    // itself must still be created.
    if (moniker->BindToObject(nullptr, nullptr, IBaseFilter::iid, source.PutVoid()) != S_OK)
        GTEST_SKIP() << "ALSA has no null capture device here";
    ComPtr<IPin> out;
    ASSERT_EQ(source->FindPin(u"Capture", out.Put()), S_OK);
    ComPtr<IAMStreamConfig> config;
    ASSERT_EQ(QueryInterfaceAs(out.Get(), config.Put()), S_OK);

    AM_MEDIA_TYPE* mt = nullptr;
    AUDIO_STREAM_CONFIG_CAPS caps;
    ASSERT_EQ(config->GetStreamCaps(0, &mt, reinterpret_cast<BYTE*>(&caps)), S_OK);
    EXPECT_EQ(caps.MaximumSampleFrequency, 48000u);
    auto* wfx = reinterpret_cast<WAVEFORMATEX*>(mt->pbFormat);
    // Twice the 48000 maximum just read from the caps, so SetFormat has to refuse it. The same
    // block is then edited into a format it should take.
    wfx->nSamplesPerSec = 96000;
    EXPECT_EQ(config->SetFormat(mt), VFW_E_INVALIDMEDIATYPE);
    wfx->nSamplesPerSec = 22050;
    wfx->nChannels = 1;
    // One channel of two bytes makes a 2-byte block, and 22050 blocks a second make 44100 bytes;
    // the fields have to agree with each other.
    wfx->nBlockAlign = 2;
    wfx->nAvgBytesPerSec = 44100;
    EXPECT_EQ(config->SetFormat(mt), S_OK);
    DeleteMediaType(mt);

    ComPtr<IGraphBuilder> graph;
    ASSERT_EQ(CoCreateInstanceAs(CLSID_FilterGraph, graph.Put()), S_OK);
    ComPtr<TestSink> sink = MakeFilter<TestSink>(std::vector<GUID>{MEDIASUBTYPE_PCM});
    ASSERT_EQ(graph->AddFilter(source.Get(), u"Microphone"), S_OK);
    ASSERT_EQ(graph->AddFilter(sink.Get(), u"Sink"), S_OK);
    // The format was set before connecting, so the agreed type read back below must carry the
    // 22050 Hz chosen above.
    ASSERT_EQ(graph->Connect(out.Get(), sink->Input()), S_OK);
    AM_MEDIA_TYPE agreed{};
    ASSERT_EQ(out->ConnectionMediaType(&agreed), S_OK);
    EXPECT_EQ(reinterpret_cast<const WAVEFORMATEX*>(agreed.pbFormat)->nSamplesPerSec, 22050u);
    // The struct is on the stack, so just its format block is freed; DeleteMediaType above also
    // freed the struct that GetStreamCaps allocated.
    FreeMediaType(agreed);

    ComPtr<IMediaControl> control;
    ASSERT_EQ(QueryInterfaceAs(graph.Get(), control.Put()), S_OK);
    ASSERT_EQ(control->Run(), S_OK);
    EXPECT_TRUE(sink->WaitForSamples(3, 5s));
    EXPECT_EQ(control->Stop(), S_OK);
    for (const auto& s : sink->Samples()) {
        EXPECT_TRUE(s.hasTime);
        EXPECT_EQ(s.size % 2, 0u) << "whole mono 16-bit frames";
        // Length in 100 ns units from the frame count: 882 bytes are 441 frames, and 441 *
        // 10'000'000 / 22050 is 200000, or 20 ms. Multiplying first leaves the rounding to the
        // last step.
        EXPECT_EQ(s.stop - s.start, static_cast<REFERENCE_TIME>(s.size / 2) * 10'000'000 / 22050);
    }
}

}  // namespace
}  // namespace vantaro::test
