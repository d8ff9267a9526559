/*
 * Queues events from filter threads for the application and merges the renderers' completions into
 * one. Notify takes a hold on what the parameters point to, the queue keeps that hold while the
 * event waits, and GetEvent passes it to the application, which ends it with FreeEventParams. Arm,
 * ResetCompletion and Disarm set the completion state that Notify updates and WaitForCompletion
 * watches. One mutex guards all state, and one condition variable wakes both kinds of waiter;
 * window messages are posted with the mutex released.
 */
#include "platform/dshow/graph/EventQueue.h"

#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/com/TaskMem.h"
#include "platform/com/Utf16.h"

#include <chrono>
#include <cstring>

namespace vantaro {

namespace {

// Says how a parameter is owned: Interface by reference count, String and Time by a copy in task
// memory, and Value not at all.
enum class ParamKind { Value, Interface, String, Time };

struct ParamKinds {
    ParamKind first = ParamKind::Value;
    ParamKind second = ParamKind::Value;
};

// Holding and releasing both go by this table, so an event must be released under the code it was
// held with. A code whose parameters are pointers needs a case here.
ParamKinds KindsOf(LONG code) {
    switch (code) {
        case EC_COMPLETE:
        case EC_FULLSCREEN_LOST:
        case EC_ACTIVATE:
            return {ParamKind::Value, ParamKind::Interface};
        case EC_REPAINT:
        case EC_WINDOW_DESTROYED:
        case EC_DISPLAY_CHANGED:
        case EC_STREAM_CONTROL_STOPPED:
        case EC_STREAM_CONTROL_STARTED:
        case EC_DEVICE_LOST:
        case EC_TIMECODE_AVAILABLE:
            return {ParamKind::Interface, ParamKind::Value};
        case EC_OLE_EVENT:
            return {ParamKind::String, ParamKind::String};
        case EC_END_OF_SEGMENT:
        case EC_SEGMENT_STARTED:
            return {ParamKind::Time, ParamKind::Value};
        // Unlisted codes pass both parameters as plain values, so nothing they might point to is
        // kept alive.
        default:
            return {};
    }
}

// param is a reference because strings and times are replaced by the queue's own copy; the
// sender's memory need not outlive the call.
void Hold(ParamKind kind, LONG_PTR& param) {
    if (!param) return;
    switch (kind) {
        case ParamKind::Interface:
            reinterpret_cast<IUnknown*>(param)->AddRef();
            break;
        case ParamKind::String:
            param = reinterpret_cast<LONG_PTR>(CoTaskMemDupString(WideView(reinterpret_cast<LPCWSTR>(param))));
            break;
        case ParamKind::Time: {
            auto* copy = static_cast<REFERENCE_TIME*>(CoTaskMemAlloc(sizeof(REFERENCE_TIME)));
            if (copy) *copy = *reinterpret_cast<const REFERENCE_TIME*>(param);
            // If the allocation failed this stores 0, which Release skips.
            param = reinterpret_cast<LONG_PTR>(copy);
            break;
        }
        case ParamKind::Value:
            break;
    }
}

void Release(ParamKind kind, LONG_PTR param) {
    if (!param) return;
    switch (kind) {
        case ParamKind::Interface:
            reinterpret_cast<IUnknown*>(param)->Release();
            break;
        case ParamKind::String:
        case ParamKind::Time:
            CoTaskMemFree(reinterpret_cast<void*>(param));
            break;
        case ParamKind::Value:
            break;
    }
}

}  // namespace

void HoldEventParams(LONG code, LONG_PTR& param1, LONG_PTR& param2) {
    ParamKinds kinds = KindsOf(code);
    Hold(kinds.first, param1);
    Hold(kinds.second, param2);
}

void ReleaseEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) {
    ParamKinds kinds = KindsOf(code);
    Release(kinds.first, param1);
    Release(kinds.second, param2);
}

EventQueue::EventQueue(Poster poster) : poster_(std::move(poster)) {}

// Events nobody fetched still carry the queue's holds, which end here.
EventQueue::~EventQueue() {
    for (const Event& e : events_) ReleaseEventParams(e.code, e.param1, e.param2);
}

HRESULT EventQueue::Notify(LONG EventCode, LONG_PTR EventParam1, LONG_PTR EventParam2) {
    std::unique_lock lock(mutex_);
    bool defaultHandling = cancelled_.count(EventCode) == 0;
    if (EventCode == EC_COMPLETE && defaultHandling) {
        if (!armed_ || completion_ != 0) return S_OK;  // stopped, or playback already ended
        // Only the first failure is kept: S_OK, E_FAIL, E_ABORT from three renderers yields
        // E_FAIL.
        if (FAILED(static_cast<HRESULT>(EventParam1)) && SUCCEEDED(completionResult_))
            completionResult_ = static_cast<HRESULT>(EventParam1);
        // The set counts a filter that reports twice only once. The pointer serves just as a key
        // and is not referenced. Reports without a filter can't be told apart, so each one counts.
        if (EventParam2)
            finished_.insert(EventParam2);
        else
            ++anonymousFinished_;
        // With three renderers, two distinct filters and one anonymous report make 3 and let the
        // completion through; any fewer return here.
        if (static_cast<int>(finished_.size()) + anonymousFinished_ < renderers_) return S_OK;
        completion_ = EC_COMPLETE;
        Queue(Event{EC_COMPLETE, completionResult_, 0}, lock);
        return S_OK;
    }
    // The first cause to end playback stays: an abort after the completion is queued as an event
    // but does not change what WaitForCompletion reports.
    if (EventCode == EC_ERRORABORT || EventCode == EC_USERABORT)
        if (completion_ == 0) completion_ = EventCode;
    HoldEventParams(EventCode, EventParam1, EventParam2);
    Queue(Event{EventCode, EventParam1, EventParam2}, lock);
    return S_OK;
}

// Expects the lock held and returns with it released, so callers must not touch shared state
// afterwards. The window data is copied first, and posting without the lock lets the poster or a
// woken thread call back into the queue.
void EventQueue::Queue(Event e, std::unique_lock<std::mutex>& lock) {
    events_.push_back(e);
    HWND window = flags_ == 0 ? window_ : nullptr;
    UINT message = message_;
    LONG_PTR instance = instance_;
    lock.unlock();
    changed_.notify_all();
    if (window) poster_(window, message, 0, instance);
}

HRESULT EventQueue::GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) {
    if (!code || !param1 || !param2) return E_POINTER;
    *code = 0;
    *param1 = *param2 = 0;
    std::unique_lock lock(mutex_);
    auto ready = [&] { return !events_.empty(); };
    // A negative time-out waits without limit; 0 only looks at what is there.
    if (msTimeout < 0)
        changed_.wait(lock, ready);
    else if (!changed_.wait_for(lock, std::chrono::milliseconds(msTimeout), ready))
        return E_ABORT;
    // The event's holds move to the caller along with its parameters, so nothing is released here.
    Event e = events_.front();
    events_.pop_front();
    *code = e.code;
    *param1 = e.param1;
    *param2 = e.param2;
    return S_OK;
}

HRESULT EventQueue::FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) {
    ReleaseEventParams(code, param1, param2);
    return S_OK;
}

HRESULT EventQueue::SetNotifyWindow(OAHWND hwnd, LONG message, LONG_PTR instanceData) {
    std::unique_lock lock(mutex_);
    window_ = reinterpret_cast<HWND>(hwnd);
    message_ = static_cast<UINT>(message);
    instance_ = instanceData;
    // Events already waiting get their messages too, so none is stranded.
    std::size_t waiting = flags_ == 0 && window_ ? events_.size() : 0;
    lock.unlock();
    // Uses the arguments rather than the members, which another thread may change once the lock is
    // gone.
    for (std::size_t i = 0; i < waiting; ++i) poster_(reinterpret_cast<HWND>(hwnd), static_cast<UINT>(message), 0, instanceData);
    return S_OK;
}

HRESULT EventQueue::SetNotifyFlags(LONG flags) {
    if (flags != 0 && flags != AM_MEDIAEVENT_NONOTIFY) return E_INVALIDARG;
    std::unique_lock lock(mutex_);
    // Only the change from off to on posts for the waiting events; setting 0 twice would otherwise
    // send their messages again.
    bool resumed = flags_ != 0 && flags == 0;
    flags_ = flags;
    HWND window = window_;
    UINT message = message_;
    LONG_PTR instance = instance_;
    std::size_t waiting = resumed && window ? events_.size() : 0;
    lock.unlock();
    for (std::size_t i = 0; i < waiting; ++i) poster_(window, message, 0, instance);
    return S_OK;
}

HRESULT EventQueue::GetNotifyFlags(LONG* flags) {
    if (!flags) return E_POINTER;
    std::lock_guard lock(mutex_);
    *flags = flags_;
    return S_OK;
}

HRESULT EventQueue::CancelDefaultHandling(LONG code) {
    if (code != EC_COMPLETE) return S_FALSE;  // the only code with default handling
    std::lock_guard lock(mutex_);
    // From now on EC_COMPLETE takes the ordinary path in Notify: each report is queued with its
    // filter, and none of them ends WaitForCompletion.
    cancelled_.insert(code);
    return S_OK;
}

HRESULT EventQueue::RestoreDefaultHandling(LONG code) {
    if (code != EC_COMPLETE) return S_FALSE;
    std::lock_guard lock(mutex_);
    cancelled_.erase(code);
    return S_OK;
}

HRESULT EventQueue::WaitForCompletion(LONG msTimeout, LONG* code) {
    if (code) *code = 0;
    // Watches completion_ and not the queue, so it takes no event out: the EC_COMPLETE can still
    // be fetched with GetEvent, before or after.
    std::unique_lock lock(mutex_);
    auto done = [&] { return completion_ != 0; };
    if (msTimeout < 0)
        changed_.wait(lock, done);
    else if (!changed_.wait_for(lock, std::chrono::milliseconds(msTimeout), done))
        return E_ABORT;
    if (code) *code = completion_;
    return S_OK;
}

void EventQueue::Arm(int renderers) {
    std::lock_guard lock(mutex_);
    if (armed_) return;  // resumed from pause: keep what finished already
    armed_ = true;
    renderers_ = renderers;
    finished_.clear();
    anonymousFinished_ = 0;
    completionResult_ = S_OK;
    completion_ = 0;
}

// Leaves armed_ and the renderer count as they are, because the graph goes on running and the same
// renderers will report again. Events already queued stay too.
void EventQueue::ResetCompletion() {
    std::lock_guard lock(mutex_);
    finished_.clear();
    anonymousFinished_ = 0;
    completionResult_ = S_OK;
    completion_ = 0;
}

// With armed_ false Notify drops EC_COMPLETE under default handling, and the next Arm starts a
// fresh count instead of returning early.
void EventQueue::Disarm() {
    std::lock_guard lock(mutex_);
    armed_ = false;
    finished_.clear();
    anonymousFinished_ = 0;
    completion_ = 0;
}

std::size_t EventQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return events_.size();
}

}  // namespace vantaro
