/*
 * Answers which windows lie beside, below or above a given one by combining Qt's widget tree with
 * the table of window records. A child or parent handle counts when it is stored on the widget and
 * still in WindowTable; other widgets are looked through, downwards by CollectChildren and upwards
 * by ParentHandle. SiblingWindows takes the top-level list for a window, otherwise it climbs to a
 * suitable ancestor and lists that one's children.
 */
#include "platform/win/windows/WindowSiblings.h"

#include "platform/win/handles/WidgetHandle.h"
#include "platform/win/handles/WindowTable.h"

#include <QWidget>

#include <algorithm>

namespace vantaro {

namespace {

// Appends to one shared list, so the windows inside a handle-less container take that container's
// place in the Z order.
void CollectChildren(const QWidget* parent, std::vector<HWND>& out) {
    const QObjectList& children = parent->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {  // last child is on top
        if (!(*it)->isWidgetType()) continue;
        auto* w = static_cast<const QWidget*>(*it);
        if (w->isWindow()) continue;  // owned top-level windows are not children
        // A live handle ends the descent: if container A without a handle holds B and then C, the
        // result is C, B, without their own children.
        if (HWND h = HandleFromWidgetProperty(w); h && WindowTable::Instance().Contains(h))
            out.push_back(h);
        else
            CollectChildren(w, out);
    }
}

}  // namespace

std::vector<HWND> ChildWindows(const QWidget* parent) {
    std::vector<HWND> out;
    if (parent) CollectChildren(parent, out);
    return out;
}

std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> out;
    WindowTable::Instance().ForEach([&](WindowRecord& r) {
        if (r.widget && r.widget->isWindow()) out.push_back(r.handle);
    });
    return out;
}

std::vector<HWND> SiblingWindows(HWND hwnd) {
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record || !record->widget) return {};
    if (record->widget->isWindow()) return TopLevelWindows();
    QWidget* parent = record->widget->parentWidget();
    while (parent && !HandleFromWidgetProperty(parent) && !parent->isWindow()) parent = parent->parentWidget();
    return ChildWindows(parent);
}

HWND ParentHandle(const QWidget* widget) {
    for (QWidget* p = widget ? widget->parentWidget() : nullptr; p; p = p->parentWidget())
        if (HWND h = HandleFromWidgetProperty(p); h && WindowTable::Instance().Contains(h)) return h;
    return nullptr;
}

}  // namespace vantaro
