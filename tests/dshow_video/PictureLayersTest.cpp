// Layers over a picture: which picture of a layer input is due at a time, and how a
// layer lands on the converted picture (straight alpha in, blended over, placed by
// the picture's fit and crop).
#include "platform/dshow/filters/picture/PictureLayers.h"

#include <gtest/gtest.h>

namespace vantaro {
namespace {

// Pixels here are 32-bit words with alpha in the top byte, then red, green and blue.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGrey = 0xFF808080;

// Makes a one-pixel picture, opaque red or fully transparent, and stamps its times on afterwards
// through the const cast, before a timeline holds it. An empty start means untimed, an empty stop
// means open-ended.
std::shared_ptr<const LayerPicture> Picture(std::optional<REFERENCE_TIME> start, std::optional<REFERENCE_TIME> stop,
                                            bool visible = true) {
    std::uint32_t pixel = visible ? kRed : 0;
    auto made = MakeLayerPicture(reinterpret_cast<const BYTE*>(&pixel), 1, 1, 4);
    auto p = std::const_pointer_cast<LayerPicture>(made);
    p->start = start;
    p->stop = stop;
    return p;
}

TEST(LayerTimeline, ThePictureDueIsTheLatestStartedAndEndsAtItsStop) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::optional<REFERENCE_TIME>, std::optional<REFERENCE_TIME>>> pictures;
        std::optional<REFERENCE_TIME> time;
        int expected;  // index into pictures, -1 for none
    };
    constexpr REFERENCE_TIME k = 1000000;  // a tenth of a second
    // Times are in 100 ns units. The stop is exclusive: at 30k the second picture has ended, and
    // the first, though open-ended, stays replaced, so nothing is due. In the last case 10k - 3 is
    // 300 ns early and still counts as started.
    const Case cases[] = {
        {"before any starts", {{10 * k, {}}}, 5 * k, -1},
        {"from its start on", {{10 * k, {}}}, 10 * k, 0},
        {"a later start takes over", {{10 * k, {}}, {20 * k, 30 * k}}, 25 * k, 1},
        {"an earlier one does not come back after a stop", {{10 * k, {}}, {20 * k, 30 * k}}, 30 * k, -1},
        {"a redraw with the same start wins", {{10 * k, {}}, {10 * k, {}}}, 12 * k, 1},
        {"an untimed main picture takes the latest", {{10 * k, {}}, {20 * k, {}}}, std::nullopt, 1},
        {"untimed pictures are due at once", {{std::nullopt, {}}}, 0, 0},
        {"a picture rounded to just before the start", {{10 * k, {}}}, 10 * k - 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayerTimeline timeline;
        std::vector<std::shared_ptr<const LayerPicture>> added;
        for (auto [start, stop] : c.pictures) {
            added.push_back(Picture(start, stop));
            timeline.Add(added.back());
        }
        auto due = timeline.At(c.time);
        // Compares pointers, not pixels: all the pictures look alike, and only identity tells the
        // redraw from the one it replaces.
        EXPECT_EQ(due, c.expected < 0 ? nullptr : added[static_cast<std::size_t>(c.expected)]);
    }
    LayerTimeline cleared;
    cleared.Add(Picture(0, {}));
    // At 10k this is the latest started, so the result is null, neither the red picture from 0 nor
    // the transparent one itself.
    cleared.Add(Picture(5 * k, {}, false));
    EXPECT_EQ(cleared.At(10 * k), nullptr) << "a transparent picture clears the layer";
}

TEST(LayerTimeline, LetsGoOfPicturesThatCanNoLongerShow) {
    constexpr REFERENCE_TIME s = 10000000;
    LayerTimeline timeline;
    // Weak pointers watch the pictures without keeping them alive; the block below drops the
    // test's own references, leaving the timeline's.
    std::weak_ptr<const LayerPicture> ended, takenOver, current, coming;
    {
        auto e = Picture(1 * s, 2 * s), t = Picture(3 * s, {}), c = Picture(4 * s, {}), f = Picture(20 * s, {});
        ended = e, takenOver = t, current = c, coming = f;
        for (const auto& p : {e, t, c, f}) timeline.Add(p);
    }
    // At 10 s the first picture has ended and the one from 3 s has given way to the one from 4 s,
    // so neither can show again.
    EXPECT_EQ(timeline.At(10 * s), current.lock());
    timeline.Add(Picture(30 * s, {}));  // the next arrival lets go of the past
    EXPECT_TRUE(ended.expired());
    EXPECT_TRUE(takenOver.expired());
    EXPECT_FALSE(current.expired()) << "still up";
    EXPECT_FALSE(coming.expired());
    EXPECT_EQ(timeline.At(10 * s), current.lock());
    EXPECT_EQ(timeline.At(20 * s), coming.lock());
}

TEST(LayerBlender, BlendsStraightAlphaWhereThePictureLands) {
    // A 4 × 2 layer over a 4 × 2 frame: opaque red at (0, 0), half-transparent white
    // at (1, 0), nothing elsewhere.
    std::uint32_t layerPixels[8] = {kRed, 0x80FFFFFF, 0, 0, 0, 0, 0, 0};
    auto layer = MakeLayerPicture(reinterpret_cast<const BYTE*>(layerPixels), 4, 2, 16);
    ASSERT_TRUE(layer);
    // The box around the pixels that are not fully transparent, right and bottom exclusive:
    // columns 0 and 1 of row 0.
    EXPECT_EQ(layer->visible, (RECT{0, 0, 2, 1}));
    struct Case {
        const char* what;
        RECT crop;
        RECT into;
        POINT red;
        POINT untouched;
    };
    // Zoomed, each layer pixel covers 4 × 2 frame pixels, so (1, 0) lies inside the red and (7, 3)
    // falls on the empty layer pixel (1, 1). A red point of -1 means no red is looked for.
    const Case cases[] = {
        {"same size, letterboxed", RECT{0, 0, 4, 2}, RECT{2, 1, 6, 3}, POINT{2, 1}, POINT{4, 1}},
        {"zoomed into the left half", RECT{0, 0, 2, 2}, RECT{0, 0, 8, 4}, POINT{1, 0}, POINT{7, 3}},
        {"the right half shows none of it", RECT{2, 0, 4, 2}, RECT{0, 0, 8, 4}, POINT{-1, -1}, POINT{0, 0}},
    };
    // Shared by all the draws, so nothing kept from one placement may show in the next.
    LayerBlender blender;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint32_t> frame(8 * 4, kGrey);
        // The last argument is the row stride in bytes, 8 pixels of 4 bytes, not the frame's pixel
        // count, which happens to be 32 too.
        blender.Draw({layer}, 4, 2, c.crop, c.into, frame.data(), 8 * 4);
        if (c.red.x >= 0) {
            EXPECT_EQ(frame[static_cast<std::size_t>(c.red.y * 8 + c.red.x)], kRed);
        }
        EXPECT_EQ(frame[static_cast<std::size_t>(c.untouched.y * 8 + c.untouched.x)], kGrey);
    }
    std::vector<std::uint32_t> frame(8 * 4, kGrey);
    blender.Draw({layer}, 4, 2, RECT{0, 0, 4, 2}, RECT{0, 0, 4, 2}, frame.data(), 8 * 4);
    const std::uint32_t half = frame[1];
    // Alpha 0x80 is 128/255, so each channel is 128 + 127 × 0.502, about 192 or 0xC0; the margin
    // of 2 allows for rounding.
    for (int shift : {0, 8, 16}) EXPECT_NEAR(static_cast<int>((half >> shift) & 0xFF), 0xC0, 2) << "white half over grey";
    // The frame stays opaque: the layer's alpha weighs the colours and is not written through.
    EXPECT_EQ(half >> 24, 0xFFu);
}

}  // namespace
}  // namespace vantaro
