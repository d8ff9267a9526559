// The graph's event queue. Filters raise events through IMediaEventSink::Notify
// (any thread); the application takes them with GetEvent and gives each back to
// FreeEventParams. While a notification window is set and notifications are on,
// one message is posted to it for every event queued.
//
// Default handling, unless the application cancels it for the code:
// EC_COMPLETE from the renderers is collected while the graph runs and one
// EC_COMPLETE (S_OK or the first failure reported, no filter) is queued when
// every renderer has finished. Everything else passes through unchanged.
//
// The queue is an object of its own so that a filter still reporting while the
// graph goes away reaches a live queue.
#pragma once

#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/com/ComObject.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>

namespace vantaro {

class EventQueue : public ComObject<IMediaEventSink> {
public:
    // Posts a message to a window (the graph's windowing, GraphWindowing.h).
    using Poster = std::function<void(HWND, UINT, WPARAM, LPARAM)>;
    explicit EventQueue(Poster poster);

    // IMediaEventSink
    HRESULT Notify(LONG EventCode, LONG_PTR EventParam1, LONG_PTR EventParam2) override;

    // ---- the graph's side of IMediaEventEx ----
    HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout);
    HRESULT FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2);
    HRESULT SetNotifyWindow(OAHWND hwnd, LONG message, LONG_PTR instanceData);
    HRESULT SetNotifyFlags(LONG flags);
    HRESULT GetNotifyFlags(LONG* flags);
    HRESULT CancelDefaultHandling(LONG code);
    HRESULT RestoreDefaultHandling(LONG code);
    // Waits for EC_COMPLETE (as queued by default handling), EC_ERRORABORT or
    // EC_USERABORT since the last Arm. E_ABORT on time-out.
    HRESULT WaitForCompletion(LONG msTimeout, LONG* code);

    // The graph starts running with this many renderers: completion is collected.
    void Arm(int renderers);
    // A seek: renderers will finish again.
    void ResetCompletion();
    // The graph stopped: late completions are dropped.
    void Disarm();

    std::size_t Pending() const;

protected:
    ~EventQueue() override;

private:
    struct Event {
        LONG code;
        LONG_PTR param1;
        LONG_PTR param2;
    };
    // Queues e (its parameters already owned by the queue) and posts if asked to.
    void Queue(Event e, std::unique_lock<std::mutex>& lock);

    Poster poster_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Event> events_;
    HWND window_ = nullptr;
    UINT message_ = 0;
    LONG_PTR instance_ = 0;
    LONG flags_ = 0;
    std::set<LONG> cancelled_;

    bool armed_ = false;
    int renderers_ = 0;
    std::set<LONG_PTR> finished_;
    int anonymousFinished_ = 0;
    HRESULT completionResult_ = S_OK;
    LONG completion_ = 0;  // the code that ended playback since Arm, 0 while none
};

// Takes the queue's own hold on what an event's parameters point to, and gives it back.
void HoldEventParams(LONG code, LONG_PTR& param1, LONG_PTR& param2);
void ReleaseEventParams(LONG code, LONG_PTR param1, LONG_PTR param2);

}  // namespace vantaro
