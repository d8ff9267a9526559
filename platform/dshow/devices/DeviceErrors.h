// The result codes for a device that cannot be used, from the error numbers of
// the system or the device library, so that every failure to open a device says
// what is wrong with it:
//   no such device (ENOENT, ENODEV, ENXIO; a display that does not answer: EIO)
//       -> HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED)
//   held by another process (EBUSY)          -> HRESULT_FROM_WIN32(ERROR_DEVICE_IN_USE)
//   not permitted (EACCES, EPERM)             -> HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)
//   anything else (not a capture device, a format it refuses)
//                                             -> VFW_E_NO_CAPTURE_HARDWARE
#pragma once

#include "platform/com/HResult.h"

namespace vantaro {

// errnum: a positive system error number, or a negative error of the device
// library (which wraps them).
HRESULT DeviceOpenError(int errnum);

}  // namespace vantaro
