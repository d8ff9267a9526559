/*
 * Moves windows within the tree and walks or searches it. Handles are resolved to records first,
 * and the order comes from the lists that WindowSiblings builds: Z order for children, creation
 * order for top-level windows. Those lists are copies, so a walk has to look a handle up again
 * before using its record. Changing a parent goes through the record's style bits and then
 * ApplyWindowStyles, which does the Qt side.
 */
#include "platform/win/windows/WindowTree.h"

#include "platform/win/windows/WindowSiblings.h"
#include "platform/win/windows/WindowStyles.h"
#include "platform/win/windows/WindowStyling.h"
#include "platform/win/handles/WindowTable.h"

#include <algorithm>

namespace vantaro {

namespace {

// Climbs from widget to the root and counts the widget itself as a match; SetParent uses it to
// keep a loop out of the tree.
bool IsSelfOrAncestor(const QWidget* candidate, const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w == candidate) return true;
    return false;
}

// A null name matches anything, but an empty string matches just an empty class name or caption.
bool Matches(const WindowRecord& r, const char* className, const char* caption) {
    return (!className || r.className == className) && (!caption || r.caption == caption);
}

// False means that the callback asked to stop, and it is handed up through every level so that the
// outer loops end too.
bool EnumTree(const QWidget* parent, const std::function<BOOL(HWND)>& callback) {
    for (HWND h : ChildWindows(parent)) {
        WindowRecord* r = FindWindowRecord(h);
        // An earlier callback may have destroyed this window since the list was made.
        if (!r) continue;
        if (!callback(h)) return false;
        if (r->widget && !EnumTree(r->widget, callback)) return false;
    }
    return true;
}

}  // namespace

HWND SetParent(HWND child, HWND newParent) {
    WindowRecord* record = FindWindowRecord(child);
    if (!record || !record->widget || record->destroying) return nullptr;
    QWidget* parentWidget = nullptr;
    // The desktop handle counts as no parent, so the window becomes top-level.
    if (newParent && newParent != WindowTable::Instance().Desktop()) {
        WindowRecord* parentRecord = FindWindowRecord(newParent);
        if (!parentRecord || !parentRecord->widget) return nullptr;
        parentWidget = parentRecord->widget;
        if (IsSelfOrAncestor(record->widget, parentWidget)) return nullptr;
    }
    // Has to be read before ApplyWindowStyles moves the widget, or it would give the new parent.
    HWND old = GetParent(child);
    if (parentWidget)
        record->style = (record->style | WS_CHILD) & ~WS_POPUP;
    else
        record->style &= ~WS_CHILD;
    // The style must be changed first: the flags are worked out from it, and without WS_CHILD the
    // widget would become a window owned by the parent.
    ApplyWindowStyles(*record, parentWidget);
    if (QWidget* w = record->widget) {
        if (!w->isWindow()) w->raise();
        if (w->isWindow()) w->setWindowTitle(QString::fromStdString(record->caption));
    }
    return old;
}

HWND GetParent(HWND hwnd) {
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record || !record->widget) return nullptr;
    return ParentHandle(record->widget);
}

HWND GetWindow(HWND hwnd, UINT relation) {
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record) return nullptr;
    if (relation == GW_CHILD) {
        if (record->kind == WindowKind::Desktop) {
            std::vector<HWND> tops = TopLevelWindows();
            return tops.empty() ? nullptr : tops.front();
        }
        std::vector<HWND> children = ChildWindows(record->widget);
        return children.empty() ? nullptr : children.front();
    }
    if (relation == GW_OWNER) {
        // A child window has a parent but no owner, so it gets null here although GetParent finds
        // a handle.
        return record->widget && record->widget->isWindow() ? ParentHandle(record->widget) : nullptr;
    }
    // The remaining relations are steps from the window's own place in the list. For siblings A,
    // B, C and window B, next is C and previous is A; past either end the result is null.
    std::vector<HWND> siblings = SiblingWindows(hwnd);
    auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    if (it == siblings.end()) return nullptr;
    switch (relation) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return it + 1 == siblings.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == siblings.begin() ? nullptr : *(it - 1);
    default: return nullptr;
    }
}

HWND FindWindowEx(HWND parent, HWND childAfter, const char* className, const char* caption) {
    std::vector<HWND> candidates;
    if (!parent || parent == WindowTable::Instance().Desktop()) {
        candidates = TopLevelWindows();
    } else {
        WindowRecord* parentRecord = FindWindowRecord(parent);
        if (!parentRecord || !parentRecord->widget) return nullptr;
        candidates = ChildWindows(parentRecord->widget);
    }
    auto it = candidates.begin();
    if (childAfter) {
        it = std::find(candidates.begin(), candidates.end(), childAfter);
        // A childAfter that is not among the candidates ends the search with nothing instead of
        // starting from the first.
        if (it == candidates.end()) return nullptr;
        ++it;
    }
    for (; it != candidates.end(); ++it)
        if (WindowRecord* r = FindWindowRecord(*it); r && Matches(*r, className, caption)) return *it;
    return nullptr;
}

BOOL EnumChildWindows(HWND parent, const std::function<BOOL(HWND)>& callback) {
    WindowRecord* record = FindWindowRecord(parent);
    if (!record || !callback) return FALSE;
    if (record->kind == WindowKind::Desktop) {
        for (HWND h : TopLevelWindows()) {
            // Stopping early still returns TRUE; FALSE is kept for a stale parent or an empty
            // callback.
            if (!callback(h)) return TRUE;
            // Looked up after the callback, which may have destroyed the window.
            WindowRecord* r = FindWindowRecord(h);
            if (r && r->widget && !EnumTree(r->widget, callback)) return TRUE;
        }
        return TRUE;
    }
    if (record->widget) EnumTree(record->widget, callback);
    return TRUE;
}

}  // namespace vantaro
