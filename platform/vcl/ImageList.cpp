/*
 * Holds equally sized images as rows of 32-bit ARGB pixels, either added by the caller or drawn
 * here as a preset. Every stored image has the list's current width and height: Add refuses other
 * sizes, and a change of size empties the list and draws the preset again.
 */
#include "ImageList.h"

#include "Exception.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <utility>

namespace vantaro {

namespace {

// One of the ten player pictures, black shapes on a transparent ground.
std::vector<std::uint32_t> DrawMediaControlImage(int index, int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so the ground must be cleared before drawing.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Without a pen a shape has no outline to widen it beyond its stated size.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The shapes are laid out on a 16 by 16 grid. At 32 by 32 the folder's body, 14 by 10 at (1,
    // 4), becomes 28 by 20 at (2, 8).
    p.scale(w / 16.0, h / 16.0);
    switch (index) {
        case 0:  // open: a folder
            p.drawRect(1, 4, 14, 10);
            p.drawRect(1, 2, 6, 2);
            break;
        case 1:  // record: a disc
            p.drawEllipse(3, 3, 10, 10);
            break;
        case 2:  // pause: two bars
            p.drawRect(3, 2, 4, 12);
            p.drawRect(9, 2, 4, 12);
            break;
        case 3:  // play: a triangle pointing right
            p.drawPolygon(QPolygon({QPoint(4, 2), QPoint(13, 8), QPoint(4, 14)}));
            break;
        case 4:  // stop: a square
            p.drawRect(3, 3, 10, 10);
            break;
        case 5:  // previous: bar and triangle pointing left
            p.drawRect(2, 3, 2, 10);
            p.drawPolygon(QPolygon({QPoint(13, 3), QPoint(5, 8), QPoint(13, 13)}));
            break;
        case 6:  // next: triangle pointing right and bar
            p.drawPolygon(QPolygon({QPoint(3, 3), QPoint(11, 8), QPoint(3, 13)}));
            p.drawRect(12, 3, 2, 10);
            break;
        case 7:  // rewind: two triangles pointing left
            p.drawPolygon(QPolygon({QPoint(8, 3), QPoint(1, 8), QPoint(8, 13)}));
            p.drawPolygon(QPolygon({QPoint(15, 3), QPoint(8, 8), QPoint(15, 13)}));
            break;
        case 8:  // fast forward: two triangles pointing right
            p.drawPolygon(QPolygon({QPoint(1, 3), QPoint(8, 8), QPoint(1, 13)}));
            p.drawPolygon(QPolygon({QPoint(8, 3), QPoint(15, 8), QPoint(8, 13)}));
            break;
        default:  // eject: triangle pointing up over a bar
            p.drawPolygon(QPolygon({QPoint(2, 9), QPoint(8, 2), QPoint(14, 9)}));
            p.drawRect(2, 11, 12, 3);
            break;
    }
    p.end();
    std::vector<std::uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[static_cast<size_t>(y * w + x)] = image.pixel(x, y);
    return pixels;
}

}  // namespace

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}

void TImageList::SetWidth(int Value) {
    if (Value == FWidth) return;
    // Thrown before anything changes, so a refused width leaves the list as it was.
    if (Value <= 0) throw Exception("Invalid image width " + std::to_string(Value));
    FWidth = Value;
    Clear();
    // Hands the old preset back to SetPreset, which stores it again and redraws its pictures at
    // the new size. Images from Add are lost, and with ipNone the list stays empty.
    SetPreset(std::exchange(FPreset, ipNone));
}

void TImageList::SetHeight(int Value) {
    if (Value == FHeight) return;
    if (Value <= 0) throw Exception("Invalid image height " + std::to_string(Value));
    FHeight = Value;
    Clear();
    SetPreset(std::exchange(FPreset, ipNone));
}

int TImageList::Add(std::vector<std::uint32_t> Pixels) {
    // A 16 by 16 list takes exactly 256 pixels.
    if (Pixels.size() != static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight))
        throw Exception("Image size does not match the image list");
    FImages.push_back(std::move(Pixels));
    return Count() - 1;
}

void TImageList::Clear() { FImages.clear(); }

const std::vector<std::uint32_t>& TImageList::Pixels(int Index) const {
    // Shared by all bad indexes, so the caller gets an empty vector and no exception. A reference
    // to a real image holds only until the list is changed.
    static const std::vector<std::uint32_t> none;
    if (Index < 0 || Index >= Count()) return none;
    return FImages[static_cast<size_t>(Index)];
}

void TImageList::SetPreset(TImagePreset Value) {
    FPreset = Value;
    // Other values are only recorded and leave the present images alone, while ipMediaControls
    // replaces them all, added ones included.
    if (Value != ipMediaControls) return;
    Clear();
    for (int i = 0; i < 10; ++i) FImages.push_back(DrawMediaControlImage(i, FWidth, FHeight));
}

}  // namespace vantaro
