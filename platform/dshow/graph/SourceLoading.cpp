#include "platform/dshow/graph/SourceLoading.h"

#include "platform/dshow/interfaces/CancelLoad.h"
#include "platform/dshow/base/DetachableThread.h"
#include "platform/dshow/graph/SourceSelection.h"
#include "platform/com/ThreadName.h"

#include <chrono>

namespace vantaro {

std::shared_ptr<SourceLoading> SourceLoading::Start(std::u16string fileName, std::unique_ptr<WaitSignal> ended) {
    std::shared_ptr<SourceLoading> loading(new SourceLoading(std::move(ended)));
    // Not joined here: Wait returns when the load ends (the thread then ends at
    // once) or when it is cancelled (the thread may still be inside a read).
    DetachableThread([loading, name = std::move(fileName)] {
        NameThisThread("load:source");
        Outcome outcome;
        outcome.result = LoadFileSource(
            name.c_str(), [&](IUnknown* source) { return loading->Starting(source); }, &outcome.source, &outcome.log);
        loading->Finish(std::move(outcome));
    }).LeaveBehind();
    return loading;
}

bool SourceLoading::Starting(IUnknown* source) {
    std::lock_guard lock(mutex_);
    current_ = source;
    return !cancelled_;
}

void SourceLoading::Finish(Outcome outcome) {
    {
        std::lock_guard lock(mutex_);
        current_ = nullptr;
        if (!cancelled_) outcome_ = std::move(outcome);
        // else: nobody waits for it any more; the source goes with `outcome`.
    }
    ended_->Set();
}

void SourceLoading::Cancel() {
    ComPtr<IUnknown> current;
    {
        std::lock_guard lock(mutex_);
        if (cancelled_) return;
        cancelled_ = true;
        current = current_;
        outcome_ = Outcome{};
        outcome_.result = E_ABORT;
        outcome_.log.push_back("Opening called off");
    }
    if (current) {
        ComPtr<ICancelLoad> cancel;
        if (SUCCEEDED(current->QueryInterface(ICancelLoad::iid, cancel.PutVoid())) && cancel) cancel->CancelLoad();
    }
    ended_->Set();
}

SourceLoading::Outcome SourceLoading::Wait() {
    ended_->Wait();
    std::lock_guard lock(mutex_);
    return std::move(outcome_);
}

}  // namespace vantaro
