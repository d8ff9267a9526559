#include "platform/dshow/FilterRegistration.h"

#include "platform/dshow/filters/audio_output/AudioRenderer.h"
#include "platform/dshow/graph/CaptureGraphBuilder.h"
#include "platform/dshow/filters/dvd/DvdGraphBuilder.h"
#include "platform/dshow/filters/dvd/DvdNavigator.h"
#include "platform/dshow/filters/dvd/DvdState.h"
#include "platform/dshow/filters/dvd/DvdSubpictureDecoder.h"
#include "platform/dshow/filters/decoders/FFmpegAudioDecoder.h"
#include "platform/dshow/filters/source/FFmpegSource.h"
#include "platform/dshow/filters/decoders/FFmpegVideoDecoder.h"
#include "platform/dshow/filters/dvd/Line21Decoder.h"
#include "platform/dshow/filters/video_output/OverlayMixer.h"
#include "platform/dshow/filters/video_output/VideoMixingRenderer.h"
#include "platform/dshow/filters/video_output/VideoRenderer.h"
#include "platform/com/ClassRegistry.h"
#include "platform/dshow/base/SystemClock.h"
#include "platform/dshow/interfaces/Uuids.h"

#include <mutex>

namespace vantaro {

namespace {

// The line-21 decoder answers to either of its class ids.
ClassFactory Line21DecoderAs(const CLSID& clsid) {
    return [clsid](REFIID riid, void** ppv) { return MakeCom<Line21Decoder>(clsid)->QueryInterface(riid, ppv); };
}

}  // namespace

void RegisterFilterClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto& registry = ClassRegistry::Instance();
        // Sources are found by file (the graph's source selection), never by intelligent connect.
        registry.Register(
            {CLSID_FFmpegSource, kSourceCategory, u"File Source", MERIT_NORMAL, FactoryOf<FFmpegSource>()});
        registry.Register({CLSID_FFmpegVideoDecoder, kFilterCategory, u"Video Decoder", MERIT_NORMAL,
                           FactoryOf<FFmpegVideoDecoder>()});
        registry.Register({CLSID_FFmpegAudioDecoder, kFilterCategory, u"Audio Decoder", MERIT_NORMAL,
                           FactoryOf<FFmpegAudioDecoder>()});
        registry.Register({CLSID_AudioRenderer, kFilterCategory, u"Audio Renderer", MERIT_PREFERRED,
                           FactoryOf<AudioRenderer>()});
        // The video renderer ends every video chain; the overlay mixer is only inserted on purpose.
        registry.Register({CLSID_VideoRenderer, kFilterCategory, u"Video Renderer", MERIT_PREFERRED,
                           FactoryOf<VideoRenderer>()});
        registry.Register({CLSID_OverlayMixer, kFilterCategory, u"Overlay Mixer", MERIT_DO_NOT_USE,
                           FactoryOf<OverlayMixer>()});
        registry.Register({CLSID_OverlayMixer2, kFilterCategory, u"Overlay Mixer", MERIT_DO_NOT_USE,
                           FactoryOf<OverlayMixer>()});
        // The mixing renderer is made on purpose (a DVD graph), never picked to end a chain.
        registry.Register({CLSID_VideoMixingRenderer, kFilterCategory, u"Video Mixing Renderer",
                           MERIT_DO_NOT_USE - 1, FactoryOf<VideoMixingRenderer>()});
        // Layer sources: they take only streams a DVD navigator or a decoder's caption
        // output gives, and lead only into a mixer's layer input already in the graph.
        registry.Register({CLSID_DvdSubpictureDecoder, kFilterCategory, u"DVD Sub-picture Decoder", MERIT_NORMAL,
                           FactoryOf<DvdSubpictureDecoder>()});
        registry.Register({CLSID_Line21Decoder2, kFilterCategory, u"Line21 Decoder 2", MERIT_NORMAL,
                           Line21DecoderAs(CLSID_Line21Decoder2)});
        registry.Register({CLSID_Line21Decoder, kFilterCategory, u"Line21 Decoder", MERIT_UNLIKELY,
                           Line21DecoderAs(CLSID_Line21Decoder)});
        registry.Register({CLSID_CaptureGraphBuilder2, "", u"Capture Graph Builder", 0,
                           FactoryOf<CaptureGraphBuilder>()});
        // DVD playback: the builder makes the navigator; the state object is what bookmarks hold.
        registry.Register({CLSID_DvdGraphBuilder, "", u"DVD Graph Builder", 0, FactoryOf<DvdGraphBuilder>()});
        registry.Register({CLSID_DvdNavigator, "", u"DVD Navigator", 0, FactoryOf<DvdNavigator>()});
        registry.Register({CLSID_DvdState, "", u"DVD State", 0, FactoryOf<DvdState>()});
        registry.Register({CLSID_SystemClock, "", u"System Clock", 0, FactoryOf<SystemClock>()});
    });
}

}  // namespace vantaro
