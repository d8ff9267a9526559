// The desktop as other programs leave it, for tests of what desktop playback gives
// back: a wallpaper published the way X wallpaper tools do it (a pixmap kept by a
// connection closed with RetainPermanent, named by _XROOTPMAP_ID and
// ESETROOT_PMAP_ID), a plain colour set from outside as a desktop's settings panel
// sets it (xsetroot -solid), and a plain root colour.
#pragma once

#include <QImage>

namespace vantaro::test {

// Publishes a picture of the screen's size with a fine pattern as the root's
// background; returns its pixmap id.
unsigned long PublishForeignWallpaper();
// The root's published pixmap (_XROOTPMAP_ID), 0 when none.
unsigned long PublishedRootPixmap();
// Has xsetroot make 0xRRGGBB the root's background colour; whether it ran well.
bool SetColourFromOutside(unsigned long rgb);
// Frees a published wallpaper and leaves the plain colour 0xRRGGBB on the root.
void ResetPlainDesktop(unsigned long rgb);
// Whether two grabs are the same outside a rectangle (where a window of the test lies).
bool SameOutside(const QImage& a, const QImage& b, int left, int top, int right, int bottom);

}  // namespace vantaro::test
