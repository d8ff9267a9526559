// Forwarding header: this header now lives at platform/dshow/interfaces/DvdInterfaces.h.
// Kept for programs that include the old path; it goes away in the next release.
#pragma once
#include "platform/dshow/interfaces/DvdInterfaces.h"
