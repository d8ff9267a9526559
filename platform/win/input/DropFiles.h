// Files dropped on windows. A window that accepts files (DragAcceptFiles) takes a drag
// that carries local files - a URI list from a file manager, or text that is a single
// file:// URI or absolute path - and gets WM_DROPFILES when it is dropped; wParam is the
// HDROP, valid while the message is handled, and DragQueryFiles reads its local paths.
// A drag that carries no local file is refused, so the pointer shows it cannot drop.
#pragma once

#include "platform/com/Types.h"

#include <string>
#include <vector>

class QMimeData;

namespace vantaro {

inline constexpr UINT WM_DROPFILES = 0x0233;

struct DropList {
    std::vector<std::string> files;  // UTF-8 local paths, in the drag's order
};
using HDROP = const DropList*;

// Makes the window take dropped files, or refuse them again. Ignored for stale handles
// and for windows without a widget.
void DragAcceptFiles(HWND hwnd, BOOL accept);
bool AcceptsDroppedFiles(HWND hwnd);
// The names a WM_DROPFILES carries.
std::vector<std::string> DragQueryFiles(HDROP drop);

// The local files a drag carries; empty when it carries none.
std::vector<std::string> DroppedFiles(const QMimeData& data);
// Delivers WM_DROPFILES with the files to the window; the procedure's result.
LRESULT SendDroppedFiles(HWND hwnd, std::vector<std::string> files);

}  // namespace vantaro
