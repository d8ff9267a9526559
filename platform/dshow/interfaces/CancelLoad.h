// Calling off a file source's Load from another thread. Opening a file on a
// stalled mount can take as long as the mount does; the graph loads on a
// thread of its own and, when the application gives up (Stop, Abort, closing
// the graph), asks the source to stop reading: Load then returns E_ABORT at
// its next block.
#pragma once

#include "platform/com/Unknown.h"

namespace vantaro {

struct ICancelLoad : IUnknown {
    VANTARO_INTERFACE("{B0FA3574-AE2D-45EF-B527-EEC5A68853F8}", IUnknown)
    // Thread-safe. A Load in progress, or one that starts later, gives up.
    virtual HRESULT CancelLoad() = 0;
};

}  // namespace vantaro
