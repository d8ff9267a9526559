/*
 * Writes time-stamped lines to a borrowed descriptor, with helpers that turn UTF-16 names and
 * HRESULTs into text for them. One mutex covers the descriptor and the start time, and is held for
 * a whole line so that lines of two threads do not mix.
 */
#include "platform/dshow/base/BuildLog.h"

#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/base/SystemClock.h"
#include "platform/com/Utf16.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace vantaro {

void BuildLog::SetFile(int fd) {
    std::lock_guard lock(mutex_);
    fd_ = fd > 0 ? fd : 0;
    start_ = SystemClock::Now();
}

bool BuildLog::Enabled() const {
    std::lock_guard lock(mutex_);
    return fd_ > 0;
}

void BuildLog::Write(std::string_view text) {
    std::lock_guard lock(mutex_);
    if (fd_ <= 0) return;
    char stamp[32];
    // Clock units are 100 ns: 12,345,678 units after SetFile give "1.235 ".
    double seconds = static_cast<double>(SystemClock::Now() - start_) / 1e7;
    std::snprintf(stamp, sizeof stamp, "%.3f ", seconds);
    std::string line = stamp;
    line.append(text);
    line.push_back('\n');
    const char* data = line.data();
    std::size_t left = line.size();
    // A write may take only part of the line, so the rest is sent again; a signal only repeats the
    // call.
    while (left > 0) {
        ssize_t n = ::write(fd_, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

void BuildLog::Write(std::u16string_view text) { Write(Narrow(text)); }

std::string Narrow(std::u16string_view text) {
    auto utf8 = Utf16ToUtf8(text);
    return utf8 ? *utf8 : std::string("<unreadable name>");
}

std::string HResultText(HRESULT hr) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    char text[256];
    AMGetErrorTextA(hr, text, sizeof text);
    return std::string(code) + " (" + text + ")";
}

}  // namespace vantaro
