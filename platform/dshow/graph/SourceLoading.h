// Opening a file for the graph on a thread of its own. Opening and probing read
// the file, and a file on a stalled or slow mount keeps them waiting as long as
// the mount does; the graph's caller (the GUI thread) waits on the graph's
// windowing flag instead (GraphWindowing.h): windows repaint, timers fire and
// playing video goes on meanwhile.
//
// Cancel calls the load off: the source in progress is told to stop reading
// (ICancelLoad), Wait returns E_ABORT at once, and the thread, if a read still
// holds it, is left to finish on its own; it owns what it touches (this object,
// shared, and the source) and its late result is thrown away.
#pragma once

#include "platform/dshow/interfaces/FilterInterfaces.h"
#include "platform/dshow/graph/GraphWindowing.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vantaro {

class SourceLoading {
public:
    struct Outcome {
        HRESULT result = E_ABORT;
        ComPtr<IBaseFilter> source;     // loaded, not yet in a graph
        std::vector<std::string> log;   // lines for the build log
    };

    // Starts checking fileName and loading it into the registered sources;
    // `ended` is the flag Wait waits on.
    static std::shared_ptr<SourceLoading> Start(std::u16string fileName, std::unique_ptr<WaitSignal> ended);

    // Waits until the load ends or is cancelled (E_ABORT). Once.
    Outcome Wait();
    // Thread-safe; also from code the waiting loop runs.
    void Cancel();

private:
    explicit SourceLoading(std::unique_ptr<WaitSignal> ended) : ended_(std::move(ended)) {}
    bool Starting(IUnknown* source);  // false once cancelled
    void Finish(Outcome outcome);

    std::mutex mutex_;
    bool cancelled_ = false;
    ComPtr<IUnknown> current_;  // the source whose Load runs
    Outcome outcome_;
    std::unique_ptr<WaitSignal> ended_;  // finished or cancelled
};

}  // namespace vantaro
