// Forwarding header: this header now lives at platform/win/windows/WindowAttributes.h.
// Kept for programs that include the old path; it goes away in the next release.
#pragma once
#include "platform/win/windows/WindowAttributes.h"
