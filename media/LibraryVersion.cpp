/*
 * Makes the VANTARO_VERSION macro available through a function call.
 */
#include "VantaroVersion.h"

namespace vantaro {

const char* LibraryVersion() { return VANTARO_VERSION; }

}  // namespace vantaro
