// State a service keeps for each window, keyed by its handle and dropped when the
// handle goes (the WindowTable's removal hook), so the window's record carries none
// of it. GUI thread only, like the records: no lock. Made once per kind of state and
// never destroyed (the hook it installs lives as long as the table):
//     static PerWindow<Timers>& timers = *new PerWindow<Timers>;
#pragma once

#include "platform/win/handles/WindowTable.h"

#include <cstdint>
#include <map>
#include <utility>

namespace vantaro {

template <class State>
class PerWindow {
public:
    PerWindow() {
        WindowTable::Instance().AddRemovalHook([this](HWND hwnd) { Drop(hwnd); });
    }
    PerWindow(const PerWindow&) = delete;
    PerWindow& operator=(const PerWindow&) = delete;

    State* Find(HWND hwnd) {
        auto it = states_.find(Key(hwnd));
        return it == states_.end() ? nullptr : &it->second;
    }
    // The window's state, made from `args` when it has none yet.
    template <class... Args>
    State& Get(HWND hwnd, Args&&... args) {
        return states_.try_emplace(Key(hwnd), std::forward<Args>(args)...).first->second;
    }
    // Forgets the window's state; it is destroyed after the table no longer holds it.
    void Drop(HWND hwnd) { auto gone = states_.extract(Key(hwnd)); }
    // Every window's state, in creation order (handles only grow).
    template <class Visit>
    void ForEach(Visit&& visit) {
        for (auto& [key, state] : states_) visit(reinterpret_cast<HWND>(key), state);
    }

private:
    static std::uintptr_t Key(HWND hwnd) { return reinterpret_cast<std::uintptr_t>(hwnd); }

    std::map<std::uintptr_t, State> states_;
};

}  // namespace vantaro
