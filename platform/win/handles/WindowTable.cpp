/*
 * Keeps the live windows in an ordered map from a counter value to an owned record; the handle is
 * that value cast to a pointer. One mutex guards the map, the counter and the hook list, but
 * callers get raw record pointers, so Find also insists on the GUI thread. Remove hands ownership
 * back to its caller.
 */
#include "platform/win/handles/WindowTable.h"

#include "platform/win/handles/WidgetHandle.h"
#include "platform/win/system/GuiThread.h"

namespace vantaro {

WindowTable& WindowTable::Instance() {
    static WindowTable table;
    return table;
}

WindowTable::WindowTable() {
    // The member initialisers have already run, so the desktop gets the first value, 0x10000, and
    // the next window 0x10001.
    desktop_ = Add(std::make_unique<WindowRecord>(WindowKind::Desktop, "VantaroDesktop", "", WNDPROC{}));
}

HWND WindowTable::Add(std::unique_ptr<WindowRecord> record) {
    std::lock_guard lock(mutex_);
    std::uintptr_t key = next_++;
    HWND hwnd = reinterpret_cast<HWND>(key);
    record->handle = hwnd;
    records_.emplace(key, std::move(record));
    return hwnd;
}

WindowRecord* WindowTable::Find(HWND hwnd) const {
    if (!hwnd || !IsGuiThread()) return nullptr;
    std::lock_guard lock(mutex_);
    auto it = records_.find(Key(hwnd));
    return it == records_.end() ? nullptr : it->second.get();
}

bool WindowTable::Contains(HWND hwnd) const {
    if (!hwnd) return false;
    std::lock_guard lock(mutex_);
    return records_.count(Key(hwnd)) != 0;
}

std::unique_ptr<WindowRecord> WindowTable::Remove(HWND hwnd) {
    std::unique_ptr<WindowRecord> record;
    std::vector<RemovalHook> hooks;
    {
        std::lock_guard lock(mutex_);
        auto it = records_.find(Key(hwnd));
        // The desktop record stays for good; an unknown or repeated handle ends here too, without
        // running hooks.
        if (it == records_.end() || hwnd == desktop_) return nullptr;
        record = std::move(it->second);
        records_.erase(it);
        // Copied so that a hook can call back into the table, whose mutex is not recursive.
        hooks = removalHooks_;
    }
    for (const RemovalHook& hook : hooks) hook(hwnd);
    return record;
}

void WindowTable::AddRemovalHook(RemovalHook hook) {
    std::lock_guard lock(mutex_);
    removalHooks_.push_back(std::move(hook));
}

void WindowTable::ForEach(const std::function<void(WindowRecord&)>& visit) const {
    std::vector<WindowRecord*> live;
    {
        std::lock_guard lock(mutex_);
        live.reserve(records_.size());
        // Pointers are gathered first so that the visitor can use Find, which takes the same lock.
        for (const auto& [key, record] : records_) live.push_back(record.get());
    }
    for (WindowRecord* record : live) visit(*record);
}

WindowRecord* FindWindowRecord(HWND hwnd) { return WindowTable::Instance().Find(hwnd); }

WindowRecord* FindWindowRecord(const QWidget* widget) { return FindWindowRecord(HandleFromWidgetProperty(widget)); }

}  // namespace vantaro
