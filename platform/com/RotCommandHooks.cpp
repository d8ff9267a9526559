/*
 * Keeps one process-wide set of hooks behind a mutex; readers get a copy, so the mutex is free
 * while a hook runs.
 */
#include "RotCommandHooks.h"

#include <mutex>

namespace vantaro {

namespace {

std::mutex& HooksMutex() {
    static std::mutex mutex;
    return mutex;
}

RotCommandHooks& Hooks() {
    static RotCommandHooks hooks;
    return hooks;
}

}  // namespace

void SetRotCommandHooks(RotCommandHooks hooks) {
    std::lock_guard lock(HooksMutex());
    Hooks() = std::move(hooks);
}

RotCommandHooks CurrentRotCommandHooks() {
    std::lock_guard lock(HooksMutex());
    return Hooks();
}

}  // namespace vantaro
