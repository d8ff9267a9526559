#include "platform/dshow/MediaClasses.h"

#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/base/SystemClock.h"
#include "platform/dshow/filters/audio_output/AudioRenderer.h"
#include "platform/dshow/filters/audio_output/AudioRendererPage.h"
#include "platform/dshow/filters/decoders/DecoderPage.h"
#include "platform/dshow/filters/decoders/FFmpegAudioDecoder.h"
#include "platform/dshow/filters/decoders/FFmpegVideoDecoder.h"
#include "platform/dshow/devices/SystemDeviceEnum.h"
#include "platform/dshow/filters/devices/AudioCaptureSource.h"
#include "platform/dshow/filters/devices/VideoCaptureSource.h"
#include "platform/dshow/filters/dvd/DvdGraphBuilder.h"
#include "platform/dshow/filters/dvd/DvdNavigator.h"
#include "platform/dshow/filters/dvd/DvdState.h"
#include "platform/dshow/filters/dvd/DvdSubpictureDecoder.h"
#include "platform/dshow/filters/dvd/Line21Decoder.h"
#include "platform/dshow/filters/grabber/NullRenderer.h"
#include "platform/dshow/filters/grabber/SampleGrabber.h"
#include "platform/dshow/filters/source/FFmpegSource.h"
#include "platform/dshow/filters/subtitles/SubtitleDecoder.h"
#include "platform/dshow/filters/subtitles/SubtitleFileSource.h"
#include "platform/dshow/filters/video_output/MixerPages.h"
#include "platform/dshow/filters/tee/SmartTee.h"
#include "platform/dshow/filters/video_output/OverlayMixer.h"
#include "platform/dshow/filters/video_output/VideoMixingRenderer.h"
#include "platform/dshow/filters/video_output/VideoRenderer.h"
#include "platform/dshow/filters/video_output/WindowingForGraph.h"
#include "platform/dshow/filters/writers/MediaFileWriter.h"
#include "platform/dshow/filters/writers/WriterPage.h"
#include "platform/dshow/graph/CaptureGraphBuilder.h"
#include "platform/dshow/graph/FilterGraphManager.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/com/ClassRegistry.h"

#include <mutex>

namespace vantaro {

namespace {

// Each graph gets the windowing the video output part gives.
ClassFactory GraphFactory() {
    return [](REFIID riid, void** ppv) {
        return MakeCom<FilterGraphManager>(WindowingForGraph())->QueryInterface(riid, ppv);
    };
}

// The line-21 decoder answers to either of its class ids.
ClassFactory Line21DecoderAs(const CLSID& clsid) {
    return [clsid](REFIID riid, void** ppv) { return MakeFilter<Line21Decoder>(clsid)->QueryInterface(riid, ppv); };
}

}  // namespace

void RegisterMediaClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto& registry = ClassRegistry::Instance();
        registry.Register({CLSID_FilterGraph, "", u"Filter Graph", 0, GraphFactory()});
        // Sources are found by file (the graph's source selection), never by intelligent connect.
        registry.Register(
            {CLSID_FFmpegSource, kSourceCategory, u"File Source", MERIT_NORMAL, FilterFactoryOf<FFmpegSource>()});
        registry.Register({CLSID_FFmpegVideoDecoder, kFilterCategory, u"Video Decoder", MERIT_NORMAL,
                           FilterFactoryOf<FFmpegVideoDecoder>()});
        registry.Register({CLSID_FFmpegAudioDecoder, kFilterCategory, u"Audio Decoder", MERIT_NORMAL,
                           FilterFactoryOf<FFmpegAudioDecoder>()});
        registry.Register({CLSID_AudioRenderer, kFilterCategory, u"Audio Renderer", MERIT_PREFERRED,
                           FilterFactoryOf<AudioRenderer>()});
        // The video renderer ends every video chain; the overlay mixer is only inserted on purpose.
        registry.Register({CLSID_VideoRenderer, kFilterCategory, u"Video Renderer", MERIT_PREFERRED,
                           FilterFactoryOf<VideoRenderer>()});
        registry.Register({CLSID_OverlayMixer, kFilterCategory, u"Overlay Mixer", MERIT_DO_NOT_USE,
                           FilterFactoryOf<OverlayMixer>()});
        registry.Register({CLSID_OverlayMixer2, kFilterCategory, u"Overlay Mixer", MERIT_DO_NOT_USE,
                           FilterFactoryOf<OverlayMixer>()});
        // The mixing renderer is made on purpose (a DVD graph), never picked to end a chain.
        registry.Register({CLSID_VideoMixingRenderer, kFilterCategory, u"Video Mixing Renderer",
                           MERIT_DO_NOT_USE - 1, FilterFactoryOf<VideoMixingRenderer>()});
        // Layer sources: they take only streams a DVD navigator or a decoder's caption
        // output gives, and lead only into a mixer's layer input already in the graph.
        registry.Register({CLSID_DvdSubpictureDecoder, kFilterCategory, u"DVD Sub-picture Decoder", MERIT_NORMAL,
                           FilterFactoryOf<DvdSubpictureDecoder>()});
        registry.Register({CLSID_Line21Decoder2, kFilterCategory, u"Line21 Decoder 2", MERIT_NORMAL,
                           Line21DecoderAs(CLSID_Line21Decoder2)});
        registry.Register({CLSID_Line21Decoder, kFilterCategory, u"Line21 Decoder", MERIT_UNLIKELY,
                           Line21DecoderAs(CLSID_Line21Decoder)});
        // Taking frames out of a stream: both are put into a graph on purpose.
        registry.Register({CLSID_SampleGrabber, kFilterCategory, u"SampleGrabber", MERIT_DO_NOT_USE,
                           FilterFactoryOf<SampleGrabber>()});
        registry.Register({CLSID_NullRenderer, kFilterCategory, u"Null Renderer", MERIT_DO_NOT_USE,
                           FilterFactoryOf<NullRenderer>()});
        // The tee is put in by the capture graph builder, never picked to fill a gap.
        registry.Register({CLSID_SmartTee, kFilterCategory, u"Smart Tee", MERIT_DO_NOT_USE, FilterFactoryOf<SmartTee>()});
        // The file writer is made on purpose (SetOutputFileName, a writer component), never picked to end a chain.
        registry.Register({CLSID_WMAsfWriter, kFilterCategory, u"File Writer", MERIT_DO_NOT_USE,
                           FilterFactoryOf<MediaFileWriter>()});
        // Subtitle streams into a mixer's layer input; above the DVD sub-picture decoder,
        // which would take a DVD sub-picture stream of a file without its navigator.
        registry.Register({CLSID_SubtitleDecoder, kFilterCategory, u"Subtitle Decoder", MERIT_NORMAL + 1,
                           FilterFactoryOf<SubtitleDecoder>()});
        // The subtitle file beside a media file: added by RenderFile, never by file type.
        registry.Register({CLSID_SubtitleFileSource, "", u"Subtitle File Source", 0,
                           FilterFactoryOf<SubtitleFileSource>()});
        registry.Register({CLSID_CaptureGraphBuilder2, "", u"Capture Graph Builder", 0,
                           FactoryOf<CaptureGraphBuilder>()});
        // Capture: the device enumerator's monikers make the device sources and tell them their device.
        registry.Register({CLSID_SystemDeviceEnum, "", u"System Device Enumerator", 0, FactoryOf<SystemDeviceEnum>()});
        registry.Register({CLSID_VideoCaptureSource, "", u"Video Capture Source", 0,
                           FilterFactoryOf<VideoCaptureSource>()});
        registry.Register({CLSID_AudioCaptureSource, "", u"Audio Capture Source", 0,
                           FilterFactoryOf<AudioCaptureSource>()});
        // DVD playback: the builder makes the navigator; the state object is what bookmarks hold.
        registry.Register({CLSID_DvdGraphBuilder, "", u"DVD Graph Builder", 0, FactoryOf<DvdGraphBuilder>()});
        registry.Register({CLSID_DvdNavigator, "", u"DVD Navigator", 0, FilterFactoryOf<DvdNavigator>()});
        registry.Register({CLSID_DvdState, "", u"DVD State", 0, FactoryOf<DvdState>()});
        registry.Register({CLSID_SystemClock, "", u"System Clock", 0, FactoryOf<SystemClock>()});
        // Property pages, made by a property frame from the class ids the filters give.
        registry.Register({CLSID_DecoderPropertyPage, "", u"Decoder Properties", 0, FactoryOf<DecoderPage>()});
        registry.Register({CLSID_AudioRendererPropertyPage, "", u"Audio Renderer Properties", 0,
                           FactoryOf<AudioRendererPage>()});
        registry.Register({CLSID_OverlayMixerPropertyPage, "", u"Overlay Mixer Properties", 0,
                           FactoryOf<OverlayMixerPage>()});
        registry.Register({CLSID_VideoMixingRendererPropertyPage, "", u"Video Mixing Renderer Properties", 0,
                           FactoryOf<VideoMixingRendererPage>()});
        registry.Register({CLSID_WriterPropertyPage, "", u"File Writer Properties", 0, FactoryOf<WriterPage>()});
    });
}

}  // namespace vantaro
