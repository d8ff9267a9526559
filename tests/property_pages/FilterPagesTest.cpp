// The filters name their pages, and each page reads its filter's settings and
// writes them back on Apply (and not before).
#include "PagesGraph.h"

#include "platform/com/CoCreateInstance.h"
#include "platform/com/PropertyPages.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/filters/audio_output/AudioRendererPage.h"
#include "platform/dshow/filters/decoders/DecoderPage.h"
#include "platform/dshow/filters/video_output/MixerPages.h"
#include "platform/dshow/filters/writers/MediaFileWriter.h"
#include "platform/dshow/filters/writers/WriterPage.h"
#include "platform/dshow/interfaces/FileSinkFilter.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/dshow/interfaces/VideoInterfaces.h"

#include <gtest/gtest.h>

namespace vantaro::test {
namespace {

// Class registration comes first, so the helper works in whichever test runs first. The creation
// result is dropped, so a failed creation shows only as a pointer the caller has to check.
ComPtr<IBaseFilter> MakeFilterOf(REFCLSID clsid) {
    RegisterMediaClasses();
    ComPtr<IBaseFilter> filter;
    CoCreateInstanceAs(clsid, filter.Put());
    return filter;
}

// A page of the registry, editing `object`.
struct OpenPage {
    ComPtr<IPropertyPage> page;
    ComPtr<IPropertyPageFields> fields;
    // Stays E_FAIL when the page cannot be created or lacks IPropertyPageFields. One check of this
    // value therefore covers creation, the query and SetObjects, and it has to pass before the
    // helpers below use `fields`.
    HRESULT bound = E_FAIL;

    OpenPage(REFCLSID clsid, IUnknown* object) {
        RegisterMediaClasses();
        if (FAILED(CoCreateInstanceAs(clsid, page.Put())) || FAILED(QueryInterfaceAs(page.Get(), fields.Put()))) return;
        IUnknown* objects[] = {object};
        bound = page->SetObjects(1, objects);
    }
    ~OpenPage() {
        // Passing zero objects is how a COM property page is told to release the ones it holds, so
        // the page lets go of the filter before its own pointer is dropped.
        if (page) page->SetObjects(0, nullptr);
    }
    // Finds the field by its visible label, so tests do not depend on field order. A missing label
    // fails the test without stopping it and yields ~0u, an index past the last field, which the
    // following call then receives.
    ULONG Index(const std::string& label) const {
        for (ULONG i = 0; i < fields->FieldCount(); ++i) {
            PropertyField field;
            if (SUCCEEDED(fields->GetField(i, &field)) && field.label == label) return i;
        }
        ADD_FAILURE() << "no field " << label;
        return ~0u;
    }
    // The check is non-fatal: on failure the test goes on with whatever the value holds and the
    // label is printed.
    PropertyValue Value(const std::string& label) const {
        PropertyValue value;
        EXPECT_EQ(fields->GetValue(Index(label), &value), S_OK) << label;
        return value;
    }
    // Changes only the page's pending value; the filter sees it after Apply. The result is handed
    // back unchecked because some tests expect a refusal.
    HRESULT Set(const std::string& label, LONG number) { return fields->SetValue(Index(label), {number, {}}); }
};

// Each row pairs a filter with its page and with a filter that page must refuse. The OpenPage
// temporaries die at the end of their statement, so no page still holds a filter when the next
// check starts.
TEST(FilterPages, EachFilterNamesItsPageAndThePageTakesOnlyItsFilter) {
    struct Case {
        const char* filter;
        CLSID clsid;
        CLSID page;
        CLSID other;  // a filter the page cannot edit
    };
    const Case cases[] = {
        {"video decoder", CLSID_FFmpegVideoDecoder, CLSID_DecoderPropertyPage, CLSID_AudioRenderer},
        {"audio decoder", CLSID_FFmpegAudioDecoder, CLSID_DecoderPropertyPage, CLSID_AudioRenderer},
        {"audio renderer", CLSID_AudioRenderer, CLSID_AudioRendererPropertyPage, CLSID_WMAsfWriter},
        {"overlay mixer", CLSID_OverlayMixer, CLSID_OverlayMixerPropertyPage, CLSID_AudioRenderer},
        {"video mixing renderer", CLSID_VideoMixingRenderer, CLSID_VideoMixingRendererPropertyPage,
         CLSID_VideoRenderer},
        {"file writer", CLSID_WMAsfWriter, CLSID_WriterPropertyPage, CLSID_AudioRenderer},
    };
    for (const Case& c : cases) {
        // Adds the filter's name to failures inside the loop, which otherwise would all point at
        // the same lines.
        SCOPED_TRACE(c.filter);
        ComPtr<IBaseFilter> filter = MakeFilterOf(c.clsid);
        ASSERT_TRUE(filter);
        EXPECT_EQ(PagesOf(filter.Get()), std::vector<CLSID>{c.page});
        EXPECT_EQ(OpenPage(c.page, filter.Get()).bound, S_OK);
        ComPtr<IBaseFilter> other = MakeFilterOf(c.other);
        EXPECT_EQ(OpenPage(c.page, other.Get()).bound, E_NOINTERFACE);
    }
    // A filter without settings names no pages.
    ComPtr<ISpecifyPropertyPages> none;
    EXPECT_EQ(QueryInterfaceAs(MakeFilterOf(CLSID_VideoRenderer).Get(), none.Put()), E_NOINTERFACE);
}

TEST(FilterPages, DecoderPagesShowTheStreamsTheyDecode) {
    PagesGraph g;
    ASSERT_EQ(g.rendered, S_OK);
    // The pointer from Find is released at the end of this declaration; the graph still holds the
    // filter, so the page's object stays alive.
    OpenPage video(CLSID_DecoderPropertyPage, g.Find(CLSID_FFmpegVideoDecoder).Get());
    ASSERT_EQ(video.bound, S_OK);
    EXPECT_EQ(video.Value("Codec").text, "h264");
    // The thread count has only a lower bound here, unlike the audio decoder's below, which is
    // exactly 1. Text that is not a number makes stoi throw, which also fails the test.
    EXPECT_GE(std::stoi(video.Value("Threads").text), 1);
    EXPECT_TRUE(video.Value("Colours").text.starts_with("matrix ")) << video.Value("Colours").text;
    // A field that only reports is refused as read-only, with a different code from the
    // E_INVALIDARG that an out-of-range number gets.
    EXPECT_EQ(video.Set("Codec", 0), E_ACCESSDENIED);

    OpenPage audio(CLSID_DecoderPropertyPage, g.Find(CLSID_FFmpegAudioDecoder).Get());
    ASSERT_EQ(audio.bound, S_OK);
    EXPECT_EQ(audio.Value("Codec").text, "aac");
    EXPECT_EQ(audio.Value("Threads").text, "1");
    EXPECT_EQ(audio.Value("Colours").text, "none (sound)");
}

TEST(FilterPages, AudioPageWritesVolumeAndBalanceOnApply) {
    PagesGraph g;
    ASSERT_EQ(g.rendered, S_OK);
    ComPtr<IBaseFilter> renderer = g.Find(CLSID_AudioRenderer);
    ComPtr<IBasicAudio> audio;
    ASSERT_EQ(QueryInterfaceAs(renderer.Get(), audio.Put()), S_OK);
    // Set before the page opens, so that reading -500 below proves the page took the renderer's
    // own value and not a default.
    ASSERT_EQ(audio->put_Balance(-500), S_OK);

    OpenPage page(CLSID_AudioRendererPropertyPage, renderer.Get());
    ASSERT_EQ(page.bound, S_OK);
    // Main sets VANTARO_AUDIO_DEVICE to "null" before the tests run, which is why the name begins
    // this way.
    EXPECT_EQ(page.Value("Device").text.substr(0, 4), "null");
    EXPECT_EQ(page.Value("Balance").number, -500);
    EXPECT_EQ(page.page->IsPageDirty(), S_FALSE);

    // DirectShow volume runs from -10000 to 0 and balance from -10000 to 10000, so 1 and 10001 are
    // each one step too high. They are refused when set, without waiting for Apply.
    EXPECT_EQ(page.Set("Volume", 1), E_INVALIDARG);
    EXPECT_EQ(page.Set("Balance", 10001), E_INVALIDARG);
    ASSERT_EQ(page.Set("Volume", -3000), S_OK);
    ASSERT_EQ(page.Set("Balance", 2000), S_OK);
    EXPECT_EQ(page.page->IsPageDirty(), S_OK);
    // 1 is no legal volume, so a reading that failed to fill the variable could not pass for the
    // expected 0.
    LONG volume = 1, balance = 1;
    audio->get_Volume(&volume);
    EXPECT_EQ(volume, 0) << "nothing is written before Apply";

    ASSERT_EQ(page.page->Apply(), S_OK);
    audio->get_Volume(&volume);
    audio->get_Balance(&balance);
    EXPECT_EQ(volume, -3000);
    EXPECT_EQ(balance, 2000);
    // Apply also has to clear the dirty state, or the page would keep reporting changes it has
    // already written.
    EXPECT_EQ(page.page->IsPageDirty(), S_FALSE);
}

TEST(FilterPages, MixerPageWritesOneColourControlAndShowsTheLayers) {
    // The mixer stands alone, outside a graph, which is why its layer reads "not connected" below.
    ComPtr<IBaseFilter> mixer = MakeFilterOf(CLSID_OverlayMixer);
    OpenPage page(CLSID_OverlayMixerPropertyPage, mixer.Get());
    ASSERT_EQ(page.bound, S_OK);
    EXPECT_EQ(page.Value("Brightness").number, kBrightnessLimits.neutral);
    EXPECT_EQ(page.Value("Layer 1").text, "not connected");
    EXPECT_EQ(page.Set("Hue", 181), E_INVALIDARG);
    ASSERT_EQ(page.Set("Brightness", 5000), S_OK);
    ASSERT_EQ(page.page->Apply(), S_OK);

    // The result is read back through the input pin's own interface and not through the page, so a
    // page that merely remembered 5000 would fail.
    ComPtr<IPin> input;
    ComPtr<IMixerPinConfig2> config;
    ASSERT_EQ(mixer->FindPin(u"Input0", input.Put()), S_OK);
    ASSERT_EQ(QueryInterfaceAs(input.Get(), config.Put()), S_OK);
    DDCOLORCONTROL controls{};
    ASSERT_EQ(config->GetOverlaySurfaceColorControls(&controls), S_OK);
    EXPECT_EQ(controls.lBrightness, 5000);
    // The pin's structure carries several colour controls together, so writing one must not reset
    // its neighbours.
    EXPECT_EQ(controls.lContrast, kContrastLimits.neutral) << "the other controls stay as they were";
}

TEST(FilterPages, WriterPageShowsTheProfileAndWritesTheSettings) {
    ComPtr<IBaseFilter> writer = MakeFilterOf(CLSID_WMAsfWriter);
    ComPtr<IFileSinkFilter> sink;
    ASSERT_EQ(QueryInterfaceAs(writer.Get(), sink.Put()), S_OK);
    // The file name is given before the page opens, because the page reads its fields from the
    // writer as it then stands. Nothing is connected or run.
    ASSERT_EQ(sink->SetFileName(u"/tmp/never-written.mkv", nullptr), S_OK);

    OpenPage page(CLSID_WriterPropertyPage, writer.Get());
    ASSERT_EQ(page.bound, S_OK);
    EXPECT_EQ(page.Value("Profile").text, "matroska, libvpx, libopus");
    ASSERT_EQ(page.Set("Width", 320), S_OK);
    ASSERT_EQ(page.Set("Video bit rate", 800000), S_OK);
    ASSERT_EQ(page.page->Apply(), S_OK);
    WriterSettings settings = dynamic_cast<MediaFileWriter*>(writer.Get())->Settings();
    EXPECT_EQ(settings.width, 320);
    EXPECT_EQ(settings.videoBitRate, 800000);
    // The height was never set on the page, so it keeps its 0 while width and bit rate change.
    EXPECT_EQ(settings.height, 0);
}

}  // namespace
}  // namespace vantaro::test
