// Forwarding header: this header now lives at platform/dshow/interfaces/FilterInterfaces.h.
// Kept for programs that include the old path; it goes away in the next release.
#pragma once
#include "platform/dshow/interfaces/FilterInterfaces.h"
