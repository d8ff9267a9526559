/*
 * Carries messages and calls from any thread to the GUI thread as Qt events. Post and Run wrap
 * their arguments in an event queued to the one dispatcher, and customEvent unwraps it when the
 * GUI thread's event loop delivers it. Both kinds share one queue, so messages and calls keep
 * their common order.
 */
#include "platform/win/handles/MessageDispatcher.h"

#include "platform/win/handles/Messages.h"

#include <QCoreApplication>
#include <QEvent>

#include <atomic>
#include <utility>

namespace vantaro {

namespace {

// Atomic because other threads read it while the GUI thread may be setting it.
std::atomic<MessageDispatcher*> instance{nullptr};

const QEvent::Type kPostedMessage = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kQueuedCall = static_cast<QEvent::Type>(QEvent::registerEventType());

struct PostedMessage : QEvent {
    PostedMessage(HWND h, UINT m, WPARAM w, LPARAM l) : QEvent(kPostedMessage), hwnd(h), msg(m), wParam(w), lParam(l) {}
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

struct QueuedCall : QEvent {
    explicit QueuedCall(std::function<void()> c) : QEvent(kQueuedCall), call(std::move(c)) {}
    std::function<void()> call;
};

}  // namespace

void MessageDispatcher::Create() {
    if (instance.load()) return;
    auto* dispatcher = new MessageDispatcher;
    dispatcher->setParent(QCoreApplication::instance());
    // Stored last, so other threads see the dispatcher only when it is fully set up.
    instance.store(dispatcher);
}

MessageDispatcher* MessageDispatcher::Instance() { return instance.load(); }

bool MessageDispatcher::Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Qt owns the event from here and deletes it after delivery; it must come from new and not be
    // touched again.
    QCoreApplication::postEvent(this, new PostedMessage(hwnd, msg, wParam, lParam));
    return true;
}

bool MessageDispatcher::Run(std::function<void()> call) {
    QCoreApplication::postEvent(this, new QueuedCall(std::move(call)));
    return true;
}

void MessageDispatcher::customEvent(QEvent* event) {
    if (event->type() == kPostedMessage) {
        auto* m = static_cast<PostedMessage*>(event);
        SendMessage(m->hwnd, m->msg, m->wParam, m->lParam);  // a stale handle is ignored there
    } else if (event->type() == kQueuedCall) {
        static_cast<QueuedCall*>(event)->call();
    }
}

bool RunOnGuiThread(std::function<void()> call) {
    MessageDispatcher* dispatcher = MessageDispatcher::Instance();
    // Always queued, even when called on the GUI thread: the call never runs before this returns.
    return dispatcher && dispatcher->Run(std::move(call));
}

}  // namespace vantaro
