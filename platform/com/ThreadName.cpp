/*
 * Copies at most 15 bytes into a zeroed buffer, so pthreads gets a NUL-terminated name.
 */
#include "platform/com/ThreadName.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>

namespace vantaro {

void NameThisThread(std::string_view name) {
    char cut[16] = {};
    std::memcpy(cut, name.data(), std::min(name.size(), sizeof cut - 1));
    pthread_setname_np(pthread_self(), cut);
}

}  // namespace vantaro
