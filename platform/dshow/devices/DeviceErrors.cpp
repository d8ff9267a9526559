#include "platform/dshow/devices/DeviceErrors.h"

#include "platform/dshow/interfaces/Errors.h"

#include <cerrno>
#include <cstdlib>

namespace vantaro {

HRESULT DeviceOpenError(int errnum) {
    // The library's errors are negated system error numbers (its own tags are
    // large negative numbers that match none of these).
    switch (std::abs(errnum)) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
        case EIO:
            return HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED);
        case EBUSY:
            return HRESULT_FROM_WIN32(ERROR_DEVICE_IN_USE);
        case EACCES:
        case EPERM:
            return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
        default:
            return VFW_E_NO_CAPTURE_HARDWARE;
    }
}

}  // namespace vantaro
