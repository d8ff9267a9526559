// Helpers for tests that look at real screen pixels: run the message loop until a
// condition holds, and read back what the X server shows.
#pragma once

#include "platform/com/Types.h"

#include <QImage>

#include <functional>

namespace vantaro::test {

// Processes messages until `condition` is true or `timeoutMs` passed; returns the
// condition's last value.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Waits until the window has had its first paint (drawing before it would be erased).
bool WaitPainted(HWND hwnd);
// Processes messages for a while (lets posted repaints reach the screen).
void Settle(int ms = 150);
// The screen's pixels in a rectangle, RGB32.
QImage GrabScreen(const RECT& area);
// One screen pixel as COLORREF.
COLORREF ScreenPixel(int x, int y);

}  // namespace vantaro::test
