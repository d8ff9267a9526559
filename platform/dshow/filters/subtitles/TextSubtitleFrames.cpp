#include "platform/dshow/filters/subtitles/TextSubtitleFrames.h"

#include "platform/dshow/filters/subtitles/AssCanvas.h"

#include <algorithm>
#include <climits>

namespace vantaro {

namespace {

// Glyphs and their bitmaps libass keeps between frames.
constexpr int kGlyphCache = 1000;
constexpr int kBitmapCacheMb = 32;

long long Ms(REFERENCE_TIME t) { return t / 10000; }

}  // namespace

TextSubtitleFrames::TextSubtitleFrames() = default;
TextSubtitleFrames::~TextSubtitleFrames() = default;

bool TextSubtitleFrames::Open(const std::string& header, int width, int height) {
    auto lib = std::make_unique<AssCanvas>();
    if (!lib->Open(width, height, "sans-serif")) return false;
    ass_set_cache_limits(lib->Renderer(), kGlyphCache, kBitmapCacheMb);
    // The same event is drawn again for each stretch it is up in.
    ass_set_check_readorder(lib->Track(), 0);
    if (!header.empty()) ass_process_codec_private(lib->Track(), const_cast<char*>(header.data()), static_cast<int>(header.size()));
    library_ = std::move(lib);
    width_ = width;
    height_ = height;
    events_.clear();
    return true;
}

bool TextSubtitleFrames::Add(const std::string& line, REFERENCE_TIME start, std::optional<REFERENCE_TIME> stop,
                             const std::function<void(Frame&&)>& out) {
    if (!library_) return false;
    const REFERENCE_TIME end = stop && *stop > start ? *stop : INT64_MAX;
    std::erase_if(events_, [&](const Event& e) { return e.stop <= start; });
    if (line.size() > kMaxEventText || events_.size() >= kMaxOnScreen) {
        ++leftOut_;
        return false;
    }
    events_.push_back(Event{line, start, end});

    // The moments from `start` on where what is up changes.
    std::vector<REFERENCE_TIME> points{start};
    for (const Event& e : events_) {
        if (e.stop != INT64_MAX && e.stop > start) points.push_back(e.stop);
        if (e.start > start) points.push_back(e.start);
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const REFERENCE_TIME at = points[i];
        const bool up = std::any_of(events_.begin(), events_.end(), [&](const Event& e) { return e.start <= at && at < e.stop; });
        if (!up) continue;  // the stretch before ended with its stop
        Frame frame;
        frame.start = at;
        if (i + 1 < points.size()) frame.stop = points[i + 1];
        Draw(at, frame.pixels);
        out(std::move(frame));
    }
    return true;
}

void TextSubtitleFrames::SetPictureShape(std::optional<double> aspect) {
    if (!library_) return;
    // libass widens glyphs by this (0: the canvas's own shape): a canvas pixel shows
    // aspect × height / width as wide as high, so glyphs are drawn the inverse wider.
    ass_set_pixel_aspect(library_->Renderer(), aspect && *aspect > 0 ? width_ / (*aspect * height_) : 0.0);
}

void TextSubtitleFrames::Clear() { events_.clear(); }

void TextSubtitleFrames::Draw(REFERENCE_TIME time, std::vector<std::uint32_t>& pixels) {
    pixels.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    ASS_Track* track = library_->Track();
    ass_flush_events(track);
    const long long now = Ms(time);
    for (const Event& e : events_) {
        if (!(e.start <= time && time < e.stop)) continue;
        // Whole milliseconds, such that libass shows the event at `now` as we decided.
        const long long from = std::min(Ms(e.start), now);
        const long long until = e.stop == INT64_MAX ? LLONG_MAX / 4 : std::max(Ms(e.stop), now + 1);
        ass_process_chunk(track, const_cast<char*>(e.line.data()), static_cast<int>(e.line.size()), from, until - from);
    }
    library_->Draw(now, pixels.data(), width_, height_);
}

}  // namespace vantaro
