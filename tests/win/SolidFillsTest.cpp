// A window's picture kept as solid fills: which fills it keeps, when it gives up,
// and that the parts it paints tile the window with the colour on top.
#include "platform/win/painting/Gdi.h"
#include "platform/win/painting/SolidFills.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantaro {
namespace {

const QRect kClient(0, 0, 100, 80);
constexpr COLORREF kBackground = RGB(9, 9, 9);

struct Fill {
    QRect area;
    COLORREF colour;
};

// The colour the parts give at a point, and how many parts hold it (exactly one).
COLORREF ColourAt(const std::vector<std::pair<QRegion, COLORREF>>& parts, QPoint at, int& holders) {
    COLORREF found = CLR_INVALID;
    holders = 0;
    for (const auto& [region, colour] : parts)
        if (region.contains(at)) {
            found = colour;
            ++holders;
        }
    return found;
}

TEST(SolidFills, KeepsWhatShowsAndGivesUpBeyondAFew) {
    struct Case {
        const char* name;
        std::vector<Fill> fills;
        bool taken;              // the last fill was taken
        std::vector<std::pair<QPoint, COLORREF>> expected;
    };
    const COLORREF a = RGB(200, 0, 0), b = RGB(0, 200, 0), key = RGB(16, 0, 16);
    std::vector<Fill> bandsAndKey;  // colour around a key rectangle, again and again
    for (int i = 0; i < 20; ++i)
        for (const Fill& f : {Fill{{0, 0, 100, 10}, a}, Fill{{0, 70, 100, 10}, a}, Fill{{0, 10, 10, 60}, a},
                              Fill{{90, 10, 10, 60}, a}, Fill{{10, 10, 80, 60}, key}})
            bandsAndKey.push_back(f);
    std::vector<Fill> scattered;  // nine small fills that all still show
    for (int i = 0; i < 9; ++i) scattered.push_back({{i * 10, 0, 5, 5}, b});
    const Case cases[] = {
        {"nothing: the background", {}, true, {{{50, 40}, kBackground}}},
        {"one part", {{{10, 10, 20, 20}, a}}, true, {{{15, 15}, a}, {{50, 50}, kBackground}}},
        {"later on top", {{{0, 0, 50, 50}, a}, {{25, 25, 50, 50}, b}}, true,
         {{{10, 10}, a}, {{30, 30}, b}, {{60, 60}, b}, {{90, 10}, kBackground}}},
        {"all over resets", {{{0, 0, 10, 10}, a}, {{-5, -5, 200, 200}, b}}, true, {{{5, 5}, b}, {{99, 79}, b}}},
        {"repeated bands and key", bandsAndKey, true, {{{5, 5}, a}, {{95, 40}, a}, {{50, 40}, key}}},
        {"too many showing", scattered, false, {{{72, 2}, b}, {{82, 2}, kBackground}, {{50, 40}, kBackground}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolidFills fills;
        bool taken = true;
        for (const Fill& f : c.fills) taken = fills.Add(f.area, f.colour, kClient);
        EXPECT_EQ(taken, c.taken);
        const auto parts = fills.Parts(kClient, kBackground);
        for (const auto& [at, colour] : c.expected) {
            int holders = 0;
            EXPECT_EQ(ColourAt(parts, at, holders), colour) << at.x() << "," << at.y();
            EXPECT_EQ(holders, 1);
        }
        QRegion covered;
        for (const auto& part : parts) covered += part.first;
        EXPECT_EQ(covered, QRegion(kClient));
        // Filling a part again with the colour it shows changes nothing; another
        // colour does.
        for (const auto& [at, colour] : c.expected) {
            const QRect pixel(at, QSize(1, 1));
            EXPECT_TRUE(fills.Shows(pixel, colour, kClient, kBackground));
            EXPECT_FALSE(fills.Shows(pixel, colour ^ 0x10, kClient, kBackground));
        }
        // The surface made from them holds the same picture.
        const QImage surface = fills.ToSurface(kClient, kBackground);
        for (const auto& [at, colour] : c.expected) EXPECT_EQ(surface.pixel(at), SurfacePixel(colour));
    }
}

}  // namespace
}  // namespace vantaro
