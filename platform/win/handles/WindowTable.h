// The table of live windows: issues handles from a counter that never repeats and maps
// them to their records. Lookups of liveness are thread-safe; records themselves are
// created, used and destroyed on the GUI thread.
#pragma once

#include "platform/win/handles/WindowRecord.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace vantaro {

class WindowTable {
public:
    static WindowTable& Instance();

    // Takes the record, gives it a new handle and returns it.
    HWND Add(std::unique_ptr<WindowRecord> record);
    // The record of a live handle; null when stale or when not on the GUI thread.
    WindowRecord* Find(HWND hwnd) const;
    bool Contains(HWND hwnd) const;
    // Takes the record out: its handle is stale from now on. The removal hooks run
    // before it returns (on the calling thread, after the table lets go of its lock).
    std::unique_ptr<WindowRecord> Remove(HWND hwnd);
    // Called with every handle taken out, so that a service drops what it keeps for
    // the window (PerWindow.h installs one per kind of state). Hooks stay for the
    // life of the process.
    using RemovalHook = std::function<void(HWND)>;
    void AddRemovalHook(RemovalHook hook);
    // Live records in creation order. The callback must not add or remove windows.
    void ForEach(const std::function<void(WindowRecord&)>& visit) const;
    HWND Desktop() const { return desktop_; }

private:
    WindowTable();
    static std::uintptr_t Key(HWND hwnd) { return reinterpret_cast<std::uintptr_t>(hwnd); }

    mutable std::mutex mutex_;
    std::map<std::uintptr_t, std::unique_ptr<WindowRecord>> records_;
    std::vector<RemovalHook> removalHooks_;
    std::uintptr_t next_ = 0x10000;
    HWND desktop_ = nullptr;
};

// The record behind a live handle, on the GUI thread; null otherwise.
WindowRecord* FindWindowRecord(HWND hwnd);
// The record of a widget that has a handle.
WindowRecord* FindWindowRecord(const QWidget* widget);

}  // namespace vantaro
