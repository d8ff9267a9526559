// The windows that share a parent, in Z order (topmost first), and the top-level windows
// in creation order.
#pragma once

#include "platform/com/Types.h"

#include <vector>

class QWidget;

namespace vantaro {

// Handles of the nearest descendants of `parent` that have handles (Qt containers
// without a handle in between are looked through), topmost first.
std::vector<HWND> ChildWindows(const QWidget* parent);
// Top-level windows of ours (not message-only ones, not the desktop), in creation order.
std::vector<HWND> TopLevelWindows();
// The window's siblings including itself: its parent's children, or the top-level list.
std::vector<HWND> SiblingWindows(HWND hwnd);
// The nearest ancestor widget with a handle.
HWND ParentHandle(const QWidget* widget);

}  // namespace vantaro
