// What RenderFile does for subtitles: a media file's subtitle streams and the
// subtitle files beside it are drawn as layers over the picture, so they need a
// renderer with layer inputs.
//
//  - Side-car files: in the media file's folder, named as the media file with its
//    extension replaced by .srt, .ass, .ssa or .vtt, or with one more part before it
//    (a language, "film.en.srt"); names compared as they are, extensions in any case.
//    Each is loaded into its own subtitle file source (CLSID_SubtitleFileSource),
//    added to the graph and rendered like a subtitle stream; one that cannot be
//    read is left out, the build log saying why (and what a loaded one left out).
//  - When there is something to show and the graph has no video renderer yet, the
//    video mixing renderer is added before the streams are rendered, so the picture
//    goes into its main input and the subtitles into its layer inputs. A mixing
//    renderer that ends up unused is taken out again.
//  - A graph that brings its own plain renderer (the video window control's) keeps it;
//    that renderer has no layers, so the subtitle streams are left unrendered for the
//    overlay mixer the control puts before it (which renders them into its layer
//    inputs), and count as neither rendered nor failed. Side-car sources stay for it.
//  - Subtitle streams are rendered after the others, so that the picture is in place.
#pragma once

#include "platform/dshow/graph/GraphBuildHost.h"
#include "platform/dshow/graph/IntelligentConnect.h"

#include <string>
#include <vector>

namespace vantaro {

// The side-car subtitle files of `mediaFile`, sorted by name.
std::vector<std::u16string> SideCarSubtitleFiles(std::u16string_view mediaFile);

// Whether pin carries a subtitle stream (MEDIATYPE_Subtitle).
bool IsSubtitlePin(IPin* pin);

class SubtitleRendering {
public:
    SubtitleRendering(GraphBuildHost& host, std::u16string_view mediaFile, IBaseFilter* source);
    // Loads and adds the side-car sources; their pins join SubtitlePins. Call before
    // rendering the source's streams.
    void Prepare();
    // The subtitle pins to render last: the media file's and the side-car sources';
    // none while they wait for a mixer.
    std::vector<ComPtr<IPin>> SubtitlePins() const;
    // Side-car sources whose streams all failed, and an unused mixing renderer, leave.
    void Finish();

private:
    GraphBuildHost& host_;
    std::u16string mediaFile_;
    ComPtr<IBaseFilter> source_;
    std::vector<ComPtr<IBaseFilter>> sideCars_;
    ComPtr<IBaseFilter> mixing_;  // the mixing renderer added here
    bool waiting_ = false;        // for a mixer: the graph's renderer has no layers
};

}  // namespace vantaro
