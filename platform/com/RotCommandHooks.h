// What an outside tool may ask a registered object to do beyond describing it:
// SAVE it to a file, or open the PAGES of one of its parts (RotProtocol.h). The
// table knows only objects; the layers that know what a graph is, and which
// thread may touch it, install these hooks when they first register one.
//
// A hook runs on the table's serving thread and is handed a reference of its
// own to the object, taken while the registration still held it. It hands the
// work to the thread that owns the object, waits for it no longer than a short
// bound (the client is waiting too), and sees that the reference is released
// on that thread. It answers "" when done, otherwise the reason for the user.
#pragma once

#include "ComPtr.h"
#include "Unknown.h"

#include <functional>
#include <string>

namespace vantaro {

struct RotCommandHooks {
    // Writes the object to an absolute path.
    std::function<std::string(ComPtr<IUnknown> object, const std::string& path)> save;
    // Opens the property pages of the part named part, without waiting for them to close.
    std::function<std::string(ComPtr<IUnknown> object, const std::string& part)> pages;
};

// Replaces the hooks (any thread).
void SetRotCommandHooks(RotCommandHooks hooks);
// A copy of the hooks in place; an empty member means the request is not served.
RotCommandHooks CurrentRotCommandHooks();

}  // namespace vantaro
