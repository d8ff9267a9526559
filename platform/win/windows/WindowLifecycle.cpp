/*
 * Ties widgets to handles and takes the handles away again, by two routes. RetireWindowTree is the
 * orderly one: it tells the whole tree with WM_DESTROY while the handles still work, then removes
 * them and unties the widgets. WidgetGone serves a widget that Qt deletes first, and there the
 * handle is removed before the procedure is told. Untying cuts the second route, so a window
 * retired in order gets no second WM_DESTROY.
 */
#include "platform/win/windows/WindowLifecycle.h"

#include "platform/win/windows/EventTranslator.h"
#include "platform/win/windows/WindowProc.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/handles/WidgetHandle.h"
#include "platform/win/handles/WindowTable.h"
#include "platform/win/painting/WindowSurface.h"

#include <vector>

namespace vantaro {

namespace {

// The handles of the widget's descendants with handles, parents before children.
void CollectDescendants(QWidget* widget, std::vector<HWND>& out) {
    // A widget is listed before its own children are visited. Widgets without a handle are not
    // listed but still searched, since windows may sit deeper inside them.
    for (QObject* child : widget->children()) {
        if (!child->isWidgetType()) continue;
        auto* w = static_cast<QWidget*>(child);
        if (HWND h = HandleFromWidgetProperty(w); h && WindowTable::Instance().Contains(h)) out.push_back(h);
        CollectDescendants(w, out);
    }
}

void Untie(WindowRecord& record) {
    if (QWidget* w = record.widget) {
        w->removeEventFilter(EventTranslator::Instance());
        SetWidgetHandleProperty(w, nullptr);
        // Otherwise the later deletion of the widget would call WidgetGone for a handle that is
        // already retired.
        QObject::disconnect(w, &QObject::destroyed, nullptr, nullptr);
    }
}

// The widget is being deleted by someone else: its handle and its descendants' go.
void WidgetGone(HWND hwnd) {
    // Taking the record out of the table keeps it alive in this function for the last call, while
    // calls the procedure makes on the handle already find nothing.
    std::unique_ptr<WindowRecord> record = WindowTable::Instance().Remove(hwnd);
    if (!record) return;
    record->destroying = true;
    record->widget = nullptr;
    CallWindowProc(record->proc, hwnd, WM_DESTROY, 0, 0);  // the handle is already stale
}

}  // namespace

HWND AdoptWidget(std::unique_ptr<WindowRecord> record) {
    // Fetched now because the record is moved into the table on the next line.
    QWidget* widget = record->widget;
    HWND hwnd = WindowTable::Instance().Add(std::move(record));
    FindWindowSurface(hwnd);  // its background colour is the one of the moment it is made
    if (widget) {
        SetWidgetHandleProperty(widget, hwnd);
        widget->installEventFilter(EventTranslator::Instance());
        QObject::connect(widget, &QObject::destroyed, [hwnd] { WidgetGone(hwnd); });
    }
    return hwnd;
}

QWidget* RetireWindowTree(HWND hwnd) {
    WindowRecord* record = FindWindowRecord(hwnd);
    if (!record || record->destroying || record->kind == WindowKind::Desktop) return nullptr;
    std::vector<HWND> tree{hwnd};
    if (record->widget) CollectDescendants(record->widget, tree);
    // All are marked before the first message goes out, so a procedure that calls DestroyWindow on
    // any window of this tree during WM_DESTROY gets FALSE instead of retiring it twice.
    for (HWND h : tree)
        if (WindowRecord* r = FindWindowRecord(h)) r->destroying = true;
    for (HWND h : tree)
        if (WindowRecord* r = FindWindowRecord(h)) CallWindowProc(r->proc, h, WM_DESTROY, 0, 0);
    QWidget* widget = nullptr;
    // Handles go only after the whole tree was told: for a parent with children A and B, B's
    // handle is still live while the parent and A handle WM_DESTROY.
    for (HWND h : tree) {
        std::unique_ptr<WindowRecord> gone = WindowTable::Instance().Remove(h);
        if (!gone) continue;
        Untie(*gone);
        if (h == hwnd) widget = gone->widget;
    }
    return widget;
}

}  // namespace vantaro
