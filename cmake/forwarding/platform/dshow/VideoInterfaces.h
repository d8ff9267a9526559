// Forwarding header: this header now lives at platform/dshow/interfaces/VideoInterfaces.h.
// Kept for programs that include the old path; it goes away in the next release.
#pragma once
#include "platform/dshow/interfaces/VideoInterfaces.h"
