// The graph's build log: one readable line per step of adding, connecting,
// rendering and running, written to a file descriptor the application gives
// (IGraphBuilder::SetLogFile). The log does not own or close the descriptor.
// Thread-safe; a failing write turns nothing off and reports nothing.
#pragma once

#include "platform/com/HResult.h"
#include "platform/com/Types.h"

#include <mutex>
#include <string>
#include <string_view>

namespace vantaro {

class BuildLog {
public:
    // fd 0 turns logging off.
    void SetFile(int fd);
    bool Enabled() const;
    // Writes "<seconds since the file was set> <text>\n" when a file is set.
    void Write(std::string_view text);
    void Write(std::u16string_view text);

private:
    mutable std::mutex mutex_;
    int fd_ = 0;
    REFERENCE_TIME start_ = 0;
};

// Text helpers for log lines.
std::string Narrow(std::u16string_view text);
std::string HResultText(HRESULT hr);  // "0x80040217 (No combination ...)"

}  // namespace vantaro
