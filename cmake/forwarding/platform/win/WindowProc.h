// Forwarding header: this header now lives at platform/win/windows/WindowProc.h.
// Kept for programs that include the old path; it goes away in the next release.
#pragma once
#include "platform/win/windows/WindowProc.h"
