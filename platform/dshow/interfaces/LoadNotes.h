// What a source left out of what it loaded, and why, for the graph's build log
// (a subtitle file whose overlong or crowded lines were dropped, for instance).
#pragma once

#include "platform/com/Unknown.h"

#include <string>
#include <vector>

namespace vantaro {

struct ILoadNotes : IUnknown {
    VANTARO_INTERFACE("{5B0E7C63-2D4A-4F83-9C1E-7A3D6B8F2E41}", IUnknown)
    // One readable line each; empty when the load kept everything.
    virtual std::vector<std::string> LoadNotes() const = 0;
};

}  // namespace vantaro
