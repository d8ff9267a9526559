// Forwarding header: this header now lives at platform/win/desktop/Monitor.h.
// Kept for programs that include the old path; it goes away in the next release.
#pragma once
#include "platform/win/desktop/Monitor.h"
