// Whether a name is a file a source may read: the check the graph's source
// selection makes before it tries any source, and a file source makes again when
// it is given a name directly.
#pragma once

#include "platform/com/HResult.h"
#include "platform/com/Types.h"

namespace vantaro {

// S_OK when path names a readable, non-empty regular file, else the failure that
// says why: no such file or folder, a name too long or looping through symbolic
// links, a directory, a device or pipe, no permission, or an empty file.
HRESULT CheckMediaFile(LPCWSTR fileName);

}  // namespace vantaro
