// Waiting on the GUI thread without freezing the program. A flag that any
// thread may set and one thread waits for: on the GUI thread the wait runs the
// event loop without user input (mouse and keys are held back until the wait
// ends), so windows repaint, timers fire, posted messages and the playing
// video go on; on any other thread it simply blocks.
//
// Code run by the loop during the wait may call back into whoever waits; the
// waiting side must guard against that (the graph answers such calls busy).
#pragma once

#include <condition_variable>
#include <mutex>

namespace vantaro {

class ResponsiveSignal {
public:
    // Sets the flag and wakes the waiter. Thread-safe.
    void Set();
    bool IsSet() const;
    // Returns once the flag is set (at once when it already is).
    void Wait();

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};

}  // namespace vantaro
