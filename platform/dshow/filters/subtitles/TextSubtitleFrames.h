// Text subtitles as pictures: events of the sub-title text format (what the decoding
// library's text decoders give, with the stream's style header) drawn by libass on a
// canvas of a fixed size, fontconfig finding the faces the styles name.
//
// A layer shows one picture at a time (PictureLayers.h), while text events overlap
// freely. So each new event yields the pictures from its start on: one per stretch
// between the moments where the set of events on screen changes (an end of an event
// known so far), each drawn with every event up then. Events arrive in the order of
// their starts, so a later event's pictures take over from the first one's where they
// meet (a later start wins; a tie goes to the later arrival).
//
// Bounds: at most kMaxOnScreen events at one time (further ones are left out, their
// count kept) and kMaxEventText bytes of text per event (longer ones are left out), so
// that what one event costs stays bounded whatever the stream holds.
#pragma once

#include "platform/com/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantaro {

class AssCanvas;

class TextSubtitleFrames {
public:
    static constexpr std::size_t kMaxOnScreen = 16;
    static constexpr std::size_t kMaxEventText = 16 * 1024;

    // One picture: straight-alpha B G R A rows at the canvas size, shown from start;
    // stop nullopt: until the next one.
    struct Frame {
        REFERENCE_TIME start = 0;
        std::optional<REFERENCE_TIME> stop;
        std::vector<std::uint32_t> pixels;
    };

    // `header`: the stream's style header (may be empty: the library's defaults).
    // False when the text renderer cannot start.
    bool Open(const std::string& header, int width, int height);
    // Adds an event line "ReadOrder,Layer,Style,Name,MarginL,MarginR,MarginV,Effect,Text"
    // up from start until stop (nullopt: until replaced), and hands each picture it
    // brings to `out` in time order. False when the event was left out.
    bool Add(const std::string& line, REFERENCE_TIME start, std::optional<REFERENCE_TIME> stop,
             const std::function<void(Frame&&)>& out);
    // The display aspect of the picture the canvas is stretched over (width over
    // height): glyphs are drawn so that they keep their shape there. None: the canvas's.
    void SetPictureShape(std::optional<double> aspect);
    // Forgets every event (a flush).
    void Clear();
    std::size_t LeftOut() const { return leftOut_; }

    TextSubtitleFrames();
    ~TextSubtitleFrames();
    TextSubtitleFrames(const TextSubtitleFrames&) = delete;
    TextSubtitleFrames& operator=(const TextSubtitleFrames&) = delete;

private:
    struct Event {
        std::string line;
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;  // INT64_MAX: until replaced
    };

    // The picture of the events up at `time`.
    void Draw(REFERENCE_TIME time, std::vector<std::uint32_t>& pixels);

    std::unique_ptr<AssCanvas> library_;
    int width_ = 0;
    int height_ = 0;
    std::vector<Event> events_;  // those that may still be on screen
    std::size_t leftOut_ = 0;
};

}  // namespace vantaro
