// Playing an overlay build's undo log backwards.
#include "OverlayUndoLog.h"

namespace vantaro {

// Going backwards frees the pins of a made connection before the older, broken connection on them
// is made again; a pin that is still connected would refuse it.
void TOverlayUndoLog::Undo(IGraphBuilder* Builder) const {
    for (auto entry = FEntries.rbegin(); entry != FEntries.rend(); ++entry) {
        if (entry->Kind == kConnectionMade) {
            if (entry->OutPin) entry->OutPin->Disconnect();
            if (entry->InPin) entry->InPin->Disconnect();
        } else if (Builder) {
            Builder->Connect(entry->OutPin.Get(), entry->InPin.Get());
        }
    }
}

}  // namespace vantaro
