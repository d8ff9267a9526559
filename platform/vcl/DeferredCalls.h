// TDeferredCalls: runs calls from the GUI thread's loop once the message being handled
// is done, for work that has to wait until the step that asked for it has finished.
// Calls still waiting when the object goes are dropped, so a call may use its owner.
#pragma once

#include <functional>
#include <memory>

namespace vantaro {

class TDeferredCalls {
public:
    TDeferredCalls();
    ~TDeferredCalls();
    TDeferredCalls(const TDeferredCalls&) = delete;
    TDeferredCalls& operator=(const TDeferredCalls&) = delete;

    // Call on the GUI thread.
    void Post(std::function<void()> Call);

private:
    class TContext;
    std::unique_ptr<TContext> FContext;
};

}  // namespace vantaro
