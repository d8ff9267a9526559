/*
 * Supplies a graph with two functions: one posts a message to a window without waiting for it to
 * be handled, the other makes a new wait signal, backed by a ResponsiveSignal, on each call.
 */
#include "platform/dshow/filters/video_output/WindowingForGraph.h"

#include "platform/win/handles/Messages.h"
#include "platform/win/loop/ResponsiveWait.h"

namespace vantaro {

namespace {

class ResponsiveWaitSignal final : public WaitSignal {
public:
    void Set() override { signal_.Set(); }
    void Wait() override { signal_.Wait(); }

private:
    ResponsiveSignal signal_;
};

}  // namespace

GraphWindowing WindowingForGraph() {
    return {[](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { PostMessage(hwnd, msg, wp, lp); },
            [] { return std::unique_ptr<WaitSignal>(std::make_unique<ResponsiveWaitSignal>()); }};
}

}  // namespace vantaro
