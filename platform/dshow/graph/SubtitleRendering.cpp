/*
 * Finds subtitle files beside a media file, adds a source filter for each and sees that a renderer
 * with layers is there for them. Prepare fills the side-car list and decides between three cases:
 * layers present, a plain renderer present, or no renderer yet. SubtitlePins then hands the caller
 * the pins to render, and Finish removes what stayed unconnected. The waiting flag links the
 * three: once Prepare sets it, SubtitlePins returns nothing and Finish leaves the graph alone.
 */
#include "platform/dshow/graph/SubtitleRendering.h"

#include "platform/dshow/base/BuildLog.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/graph/GraphTopology.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/dshow/interfaces/LoadNotes.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/com/CoCreateInstance.h"
#include "platform/com/Utf16.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace vantaro {

namespace {

constexpr std::size_t kMaxSideCars = 8;
constexpr std::size_t kMaxInfix = 16;        // "en", "pt-BR", "forced"...
constexpr std::size_t kMaxFolderEntries = 10000;  // a huge folder is not searched further

bool IsSubtitleExtension(std::string ext) {
    // Taken as unsigned char because tolower is undefined for negative values, which bytes of
    // non-ASCII names can be.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".srt" || ext == ".ass" || ext == ".ssa" || ext == ".vtt";
}

CLSID ClassOf(IBaseFilter* filter) {
    CLSID clsid{};
    filter->GetClassID(&clsid);
    return clsid;
}

bool HasLayers(IBaseFilter* filter) {
    const CLSID clsid = ClassOf(filter);
    return clsid == CLSID_VideoMixingRenderer || clsid == CLSID_OverlayMixer || clsid == CLSID_OverlayMixer2;
}

bool AnyConnected(IBaseFilter* filter) {
    for (auto& pin : PinsOf(filter))
        if (IsConnected(pin.Get())) return true;
    return false;
}

}  // namespace

std::vector<std::u16string> SideCarSubtitleFiles(std::u16string_view mediaFile) {
    std::vector<std::u16string> found;
    const std::optional<std::string> utf8 = Utf16ToUtf8(mediaFile);
    if (!utf8) return found;
    const std::filesystem::path media(*utf8);
    const std::string stem = media.stem().string();
    std::filesystem::path folder = media.parent_path();
    if (folder.empty()) folder = ".";
    // With an error code the directory calls do not throw; a folder that cannot be read just
    // yields no files.
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error), end;
    std::vector<std::string> names;
    // Counts every entry seen, matching or not, so the limit bounds the time spent and not the
    // number of finds.
    for (std::size_t seen = 0; !error && it != end && seen < kMaxFolderEntries; it.increment(error), ++seen) {
        const std::filesystem::path& path = it->path();
        if (!IsSubtitleExtension(path.extension().string()) || path.filename() == media.filename()) continue;
        const std::string base = path.stem().string();
        bool match = base == stem;
        // For the stem "film", the base "film.en" has a dot at index 4 and the infix "en", so it
        // matches. "film.en.forced" fails on the second dot, "film2" on the missing one, and
        // "film." on its empty infix.
        if (!match && base.size() > stem.size() + 1 && base.compare(0, stem.size(), stem) == 0 && base[stem.size()] == '.') {
            const std::string_view infix = std::string_view(base).substr(stem.size() + 1);
            match = infix.size() <= kMaxInfix && infix.find('.') == std::string_view::npos;
        }
        std::error_code typeError;
        if (match && it->is_regular_file(typeError)) names.push_back(path.string());
    }
    // Directory order is unspecified, so sorting has to come before the cut: the files kept are
    // then the first eight by name.
    std::sort(names.begin(), names.end());
    if (names.size() > kMaxSideCars) names.resize(kMaxSideCars);
    for (const std::string& name : names)
        if (auto wide = Utf8ToUtf16(name)) found.push_back(*wide);
    return found;
}

// Judges by the first type the pin offers; a null pin or one that offers none is not a subtitle
// pin.
bool IsSubtitlePin(IPin* pin) {
    ComPtr<IEnumMediaTypes> types;
    AM_MEDIA_TYPE* first = nullptr;
    if (!pin || FAILED(pin->EnumMediaTypes(types.Put())) || !types || types->Next(1, &first, nullptr) != S_OK || !first)
        return false;
    const bool subtitle = first->majortype == MEDIATYPE_Subtitle;
    DeleteMediaType(first);
    return subtitle;
}

SubtitleRendering::SubtitleRendering(GraphBuildHost& host, std::u16string_view mediaFile, IBaseFilter* source)
    : host_(host), mediaFile_(mediaFile), source_(source) {}

void SubtitleRendering::Prepare() {
    for (const std::u16string& file : SideCarSubtitleFiles(mediaFile_)) {
        const std::string shown = Narrow(file);
        ComPtr<IBaseFilter> filter;
        ComPtr<IFileSourceFilter> load;
        HRESULT hr = CoCreateInstance(CLSID_SubtitleFileSource, nullptr, CLSCTX_INPROC_SERVER, IBaseFilter::iid,
                                      filter.PutVoid());
        if (SUCCEEDED(hr)) hr = QueryInterfaceAs(filter.Get(), load.Put());
        if (SUCCEEDED(hr)) hr = load->Load(reinterpret_cast<LPCWSTR>(file.c_str()), nullptr);
        // Read whether or not Load succeeded, so the log also holds the notes of a file that is
        // then left out.
        ComPtr<ILoadNotes> notes;
        if (filter && SUCCEEDED(QueryInterfaceAs(filter.Get(), notes.Put())) && notes)
            for (const std::string& note : notes->LoadNotes()) host_.Log().Write("Subtitle file " + shown + ": " + note);
        if (SUCCEEDED(hr)) hr = host_.AddFilter(filter.Get(), reinterpret_cast<LPCWSTR>(file.c_str()));
        if (FAILED(hr)) {
            host_.Log().Write("Subtitle file " + shown + " left out: " + HResultText(hr));
            continue;
        }
        host_.Log().Write("Subtitle file " + shown + " added");
        sideCars_.push_back(filter);
    }
    // Checked after the side-cars are added, since their pins count too. With nothing to show, no
    // renderer is added.
    if (SubtitlePins().empty()) return;
    const auto filters = host_.Filters();
    if (std::any_of(filters.begin(), filters.end(), [](const ComPtr<IBaseFilter>& f) { return HasLayers(f.Get()); }))
        return;
    if (std::any_of(filters.begin(), filters.end(),
                    [](const ComPtr<IBaseFilter>& f) { return ClassOf(f.Get()) == CLSID_VideoRenderer; })) {
        host_.Log().Write("The graph's renderer has no layers: subtitles wait for a mixer");
        // From here on SubtitlePins is empty and Finish does nothing, which keeps the unconnected
        // side-car sources in the graph.
        waiting_ = true;
        return;
    }
    ComPtr<IBaseFilter> mixing;
    if (FAILED(CoCreateInstance(CLSID_VideoMixingRenderer, nullptr, CLSCTX_INPROC_SERVER, IBaseFilter::iid,
                                mixing.PutVoid())) ||
        FAILED(host_.AddFilter(mixing.Get(), u"Video Mixing Renderer"))) {
        host_.Log().Write("No renderer with layers: subtitles are left out");
        return;
    }
    // Remembered only when added here, so Finish cannot take out a renderer that came from
    // elsewhere.
    mixing_ = mixing;
}

std::vector<ComPtr<IPin>> SubtitleRendering::SubtitlePins() const {
    std::vector<ComPtr<IPin>> pins;
    if (waiting_) return pins;
    for (auto& pin : PinsOf(source_.Get(), PINDIR_OUTPUT))
        if (IsSubtitlePin(pin.Get())) pins.push_back(pin);
    // A side-car source's outputs are taken without a look at their type, unlike those of the
    // media file's source, which also carries other streams.
    for (auto& sideCar : sideCars_)
        for (auto& pin : PinsOf(sideCar.Get(), PINDIR_OUTPUT)) pins.push_back(pin);
    return pins;
}

// Must run after the subtitle pins were rendered; before that the side-car sources are unconnected
// and would all be removed. One connected pin is enough to keep a filter.
void SubtitleRendering::Finish() {
    if (waiting_) return;
    for (auto& sideCar : sideCars_)
        if (!AnyConnected(sideCar.Get())) host_.RemoveFilter(sideCar.Get());
    if (mixing_ && !AnyConnected(mixing_.Get())) host_.RemoveFilter(mixing_.Get());
}

}  // namespace vantaro
