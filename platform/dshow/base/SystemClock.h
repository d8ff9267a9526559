// The reference clock used when no filter offers one: the machine's monotonic
// clock in 100-ns units. It never goes backwards and is not affected by changes
// of the wall-clock time.
#pragma once

#include "platform/dshow/interfaces/FilterInterfaces.h"
#include "platform/com/ComObject.h"

namespace vantaro {

class SystemClock : public ComObject<IReferenceClock> {
public:
    HRESULT GetTime(REFERENCE_TIME* pTime) override;

    // The same time without an object, for code that only needs "now".
    static REFERENCE_TIME Now();
};

}  // namespace vantaro
