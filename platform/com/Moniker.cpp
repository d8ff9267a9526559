/*
 * Copies a moniker's display name into a string and frees the task memory; failure gives an empty
 * string.
 */
#include "Moniker.h"

#include "TaskMem.h"

#include <string>

namespace vantaro {

std::u16string MonikerDisplayName(IMoniker* moniker) {
    if (!moniker) return {};
    LPWSTR name = nullptr;
    if (FAILED(moniker->GetDisplayName(nullptr, nullptr, &name)) || !name) return {};
    std::u16string out(name);
    CoTaskMemFree(name);
    return out;
}

}  // namespace vantaro
