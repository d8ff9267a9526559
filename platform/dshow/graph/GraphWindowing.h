// What a graph asks of the windowing layer, which the graph itself does not
// include: a way to post its event notice to a window (SetNotifyWindow), and the
// flag its caller waits on while a file opens, whose wait on the GUI thread keeps
// windows repainting, timers firing and playing video going. The video output
// part, the engine's one tie to the windowing layer, supplies both
// (filters/video_output/WindowingForGraph.h); the class list hands them to every
// graph it makes.
#pragma once

#include "platform/com/Types.h"

#include <functional>
#include <memory>

namespace vantaro {

// A flag any thread may set and one thread waits for.
class WaitSignal {
public:
    virtual ~WaitSignal() = default;
    // Sets the flag and wakes the waiter. Thread-safe.
    virtual void Set() = 0;
    // Returns once the flag is set (at once when it already is).
    virtual void Wait() = 0;
};

struct GraphWindowing {
    // Posts a message to a window.
    std::function<void(HWND, UINT, WPARAM, LPARAM)> post;
    // Makes a new, unset flag.
    std::function<std::unique_ptr<WaitSignal>()> makeSignal;
};

}  // namespace vantaro
