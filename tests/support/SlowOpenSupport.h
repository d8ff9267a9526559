// Files that read like files on a slow or stalled mount, and a tick that tells
// whether the GUI thread keeps handling events. Used by the graph tests and by
// bench_open.
//
//  - SlowFileBytes reads a real file a block at a time with a pause before each.
//  - A Stall, once engaged, makes every read block inside a real kernel read()
//    on a pipe nobody writes to, until Release closes the pipe.
//  - SlowFileSource is the file source reading through SlowFileBytes;
//    SlowSourceRegistration puts it before the ordinary file source, so that
//    RenderFile opens every file slowly.
//  - GuiTicker posts a call to the GUI thread every 10 ms from a thread of its
//    own and records when the GUI thread handled each.
#pragma once

#include "platform/com/ClassRegistry.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/dshow/filters/source/FFmpegSource.h"
#include "platform/win/handles/MessageDispatcher.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace vantaro::test {

class Stall {
public:
    Stall() {
        if (::pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
    }
    ~Stall() {
        Release();
        if (fds_[0] >= 0) ::close(fds_[0]);
    }
    void Engage() { engaged_ = true; }
    // Ends every blocked read (the pipe reaches its end) and lets reads through.
    void Release() {
        engaged_ = false;
        std::lock_guard lock(mutex_);
        if (fds_[1] >= 0) ::close(fds_[1]);
        fds_[1] = -1;
    }
    // Blocks in the kernel while engaged.
    void Pass() {
        if (!engaged_) return;
        ++blocked_;
        char c;
        while (::read(fds_[0], &c, 1) > 0) {
        }
    }
    // Reads that have blocked so far.
    int Blocked() const { return blocked_; }

private:
    int fds_[2];
    std::mutex mutex_;
    std::atomic<bool> engaged_{false};
    std::atomic<int> blocked_{0};
};

class SlowFileBytes : public ByteSource {
public:
    SlowFileBytes(const std::string& path, std::chrono::milliseconds pause, std::shared_ptr<Stall> stall = nullptr)
        : file_(std::fopen(path.c_str(), "rb")), pause_(pause), stall_(std::move(stall)) {}
    ~SlowFileBytes() override {
        if (file_) std::fclose(file_);
    }
    std::ptrdiff_t Read(std::uint8_t* buffer, std::size_t size) override {
        if (!file_) return -1;
        if (stall_) stall_->Pass();
        if (pause_.count() > 0) std::this_thread::sleep_for(pause_);
        std::size_t n = std::fread(buffer, 1, std::min<std::size_t>(size, 16384), file_);
        return n > 0 ? static_cast<std::ptrdiff_t>(n) : (std::ferror(file_) ? -1 : 0);
    }
    bool Seek(std::int64_t offset) override { return file_ && std::fseek(file_, static_cast<long>(offset), SEEK_SET) == 0; }
    std::int64_t Size() override {
        struct stat info {};
        return file_ && ::fstat(::fileno(file_), &info) == 0 ? info.st_size : -1;
    }

private:
    std::FILE* file_;
    std::chrono::milliseconds pause_;
    std::shared_ptr<Stall> stall_;
};

inline constexpr CLSID kSlowFileSourceId = MakeGuid("{7E57C0A1-5105-4000-8000-000000000001}");

class SlowFileSource : public FFmpegSource {
public:
    static inline std::atomic<int> pauseMs{40};

    HRESULT Load(LPCWSTR pszFileName, const AM_MEDIA_TYPE*) override {
        if (!pszFileName) return E_POINTER;
        auto path = Utf16ToUtf8(WideView(pszFileName));
        if (!path) return E_INVALIDARG;
        return LoadFrom(std::make_unique<SlowFileBytes>(*path, std::chrono::milliseconds(pauseMs.load())), pszFileName);
    }
};

class SlowSourceRegistration {
public:
    explicit SlowSourceRegistration(int pauseMs) {
        RegisterMediaClasses();
        SlowFileSource::pauseMs = pauseMs;
    }

private:
    ClassOverride override_{RegisteredClass{kSlowFileSourceId, kSourceCategory, u"Slow File Source", MERIT_PREFERRED,
                                            FilterFactoryOf<SlowFileSource>()}};
};

class GuiTicker {
public:
    GuiTicker() : state_(std::make_shared<State>()) {
        thread_ = std::thread([state = state_] {
            while (!state->stop) {
                RunOnGuiThread([state] { state->Tick(); });
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~GuiTicker() {
        state_->stop = true;
        thread_.join();
    }
    // Runs `call` once on the GUI thread, at the next tick it handles.
    void AtNextTick(std::function<void()> call) {
        std::lock_guard lock(state_->mutex);
        state_->call = std::move(call);
    }
    // Starts counting ticks and the longest time between two.
    void Measure() {
        std::lock_guard lock(state_->mutex);
        state_->ticks = 0;
        state_->longestGap = {};
        state_->last = std::chrono::steady_clock::now();
        state_->measuring = true;
    }
    // Stops counting; the longest gap includes the time since the last tick.
    void EndMeasure() {
        std::lock_guard lock(state_->mutex);
        state_->Gap();
        state_->measuring = false;
    }
    int Ticks() const {
        std::lock_guard lock(state_->mutex);
        return state_->ticks;
    }
    double LongestGapMs() const {
        std::lock_guard lock(state_->mutex);
        return std::chrono::duration<double, std::milli>(state_->longestGap).count();
    }

private:
    struct State {
        std::atomic<bool> stop{false};
        mutable std::mutex mutex;
        bool measuring = false;
        int ticks = 0;
        std::chrono::steady_clock::time_point last;
        std::chrono::steady_clock::duration longestGap{};
        std::function<void()> call;

        void Gap() {
            auto now = std::chrono::steady_clock::now();
            longestGap = std::max(longestGap, now - last);
            last = now;
        }
        void Tick() {
            std::function<void()> pending;
            {
                std::lock_guard lock(mutex);
                if (measuring) {
                    ++ticks;
                    Gap();
                }
                pending = std::exchange(call, nullptr);
            }
            if (pending) pending();
        }
    };
    std::shared_ptr<State> state_;
    std::thread thread_;
};

}  // namespace vantaro::test
