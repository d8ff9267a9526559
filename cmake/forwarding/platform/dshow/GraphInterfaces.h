// Forwarding header: this header now lives at platform/dshow/interfaces/GraphInterfaces.h.
// Kept for programs that include the old path; it goes away in the next release.
#pragma once
#include "platform/dshow/interfaces/GraphInterfaces.h"
