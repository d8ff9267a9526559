#include "Timer.h"

#include "WinControl.h"

#include "platform/win/handles/Messages.h"
#include "platform/win/handles/Timers.h"
#include "platform/win/windows/Window.h"
#include "platform/win/windows/WindowProc.h"

namespace vantaro {

namespace {

constexpr UINT TimerId = 1;

}  // namespace

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
    FWindow = AllocateHWnd([this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg != WM_TIMER || !FWindow) return DefWindowProc(hwnd, msg, wParam, lParam);
        if (FOnTimer) GuardedCall(this, [this] { FOnTimer(this); });
        return 0;
    });
}

TTimer::~TTimer() {
    HWND window = FWindow;
    FWindow = nullptr;
    DeallocateHWnd(window);
}

void TTimer::SetEnabled(bool Value) {
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned Value) {
    FInterval = Value;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value) {
    FOnTimer = std::move(Value);
    UpdateTimer();
}

void TTimer::UpdateTimer() {
    KillTimer(FWindow, TimerId);
    if (FEnabled && FInterval != 0 && FOnTimer) SetTimer(FWindow, TimerId, FInterval);
}

}  // namespace vantaro
