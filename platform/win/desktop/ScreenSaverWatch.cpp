/*
 * Asks the X server regularly how long the screen saver still has to wait and, shortly before it
 * starts, lets the focused window decide. Poll sends the command synchronously, and
 * DefaultHandled, called during that send, records in passedOn that nobody claimed it. If the flag
 * is still clear afterwards, Poll resets the server's idle time.
 */
#include "platform/win/desktop/ScreenSaverWatch.h"

#include "platform/win/loop/Gui.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/handles/MessageDispatcher.h"
#include "platform/win/windows/WindowAttributes.h"
#include "platform/win/windows/WindowProc.h"
#include "platform/win/system/X11Display.h"

#include <QCoreApplication>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace vantaro {

namespace {

constexpr int kPollMs = 500;
// With a poll every 500 ms, about three fall into the last 1500 ms, so one late tick does not miss
// the start.
constexpr unsigned long kAboutToStartMs = 1500;  // more than one poll ahead

bool passedOn = false;
unsigned heldOff = 0;

void Poll() {
    Display* display = X11Display();
    if (!display) return;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info) return;
    const bool ok = XScreenSaverQueryInfo(display, DefaultRootWindow(display), info) != 0;
    // While the saver is off, til_or_since is the time left until it starts, in milliseconds; in
    // the other states it means something else, hence the check of the state.
    const bool aboutToStart = ok && info->state == ScreenSaverOff && info->til_or_since <= kAboutToStartMs;
    XFree(info);
    if (!aboutToStart) return;
    HWND target = GetFocus();
    if (!target) return;  // no window of ours is active: not ours to decide
    // Must be cleared before the send, or an answer from an earlier poll would count for this one.
    passedOn = false;
    SendMessage(target, WM_SYSCOMMAND, SC_SCREENSAVE, 0);
    if (passedOn) return;
    XResetScreenSaver(display);
    // No reply is awaited here, so the reset could otherwise linger in Xlib's output buffer.
    XFlush(display);
    ++heldOff;
}

}  // namespace

void ScreenSaverWatch::Start() {
    static bool started = false;
    if (started || !X11Display()) return;
    int event = 0, error = 0;
    if (!XScreenSaverQueryExtension(X11Display(), &event, &error)) return;
    // Set only after the checks, so a call made too early can be repeated.
    started = true;
    SetScreenSaveDefault([] { DefaultHandled(); });
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, [] { Poll(); });
    timer->start(kPollMs);
}

void ScreenSaverWatch::DefaultHandled() { passedOn = true; }

unsigned ScreenSaverWatch::HeldOff() { return heldOff; }

}  // namespace vantaro
