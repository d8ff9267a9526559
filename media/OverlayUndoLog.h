// The undo log of one overlay build: every connection the build breaks or makes
// on a live graph, in order, so that a build failing half-way can put the graph
// back exactly as it found it by undoing the entries from the last to the first.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"

#include <vector>

namespace vantaro {

// One connection the build touched. Kind 0: the build made it (undo: disconnect
// both pins); kind 1: it existed and the build broke it (undo: connect again).
struct TConnection {
    ComPtr<IPin> OutPin;
    ComPtr<IPin> InPin;
    int Kind = 0;
};

inline constexpr int kConnectionMade = 0;
inline constexpr int kConnectionBroken = 1;

class TOverlayUndoLog {
public:
    void Made(IPin* OutPin, IPin* InPin) { FEntries.push_back({OutPin, InPin, kConnectionMade}); }
    void Broken(IPin* OutPin, IPin* InPin) { FEntries.push_back({OutPin, InPin, kConnectionBroken}); }

    // Undoes every entry from the last to the first through the graph builder;
    // the results are not examined (each entry is undone as far as it goes).
    void Undo(IGraphBuilder* Builder) const;

    const std::vector<TConnection>& Entries() const { return FEntries; }

private:
    std::vector<TConnection> FEntries;
};

}  // namespace vantaro
