// The shared types and helpers of the component library: filter and pin lists,
// error checking, the graph's modes and states, the graph event message, time
// codes, audio and time conversions, running-object-table registration and
// letterbox placement, and the media type helpers (create, copy, compare, free
// and describe).
#pragma once

#include "AudioConversion.h"
#include "DirectShowError.h"
#include "FilterList.h"
#include "GraphRegistration.h"
#include "PinList.h"
#include "StretchRect.h"
#include "TimeCode.h"

#include "platform/com/MulDiv.h"
#include "platform/dshow/base/MediaType.h"

namespace vantaro {

// Which platform objects an active TFilterGraph holds.
enum TGraphMode : int { gmNormal = 0, gmCapture = 1, gmDVD = 2 };

// The running state as TFilterGraph reports it.
enum TGraphState : int { gsUninitialized = 0, gsStopped = 1, gsPaused = 2, gsPlaying = 3 };

// Aspect-ratio modes; equal to the overlay mixer's AM_ASPECT_RATIO_MODE values.
enum TRatioModes : int { rmStretched = 0, rmLetterBox = 1, rmCrop = 2 };

// Posted by the graph to TFilterGraph's hidden window while events are queued
// (the application message range's second number).
inline constexpr UINT WM_GRAPHEVENT = 0x8000 + 1;

// Empties ref first, then frees the object it held. A null reference is allowed.
template <class T>
void FreeAndNil(T*& ref) {
    T* object = ref;
    ref = nullptr;
    delete object;
}

}  // namespace vantaro
