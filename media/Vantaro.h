// The component library: the filter graph component, the protocol by which other
// components attach to it, the overlay video window with its colour controls and
// capabilities, the video window of the mixing renderer, the frame grabber, the file
// writer, the generic filter holder, the seek bar, and the registration of all of them for
// form resources. DSUtil.h holds the shared types and helpers.
#pragma once

#include "ASFWriter.h"
#include "ColorControl.h"
#include "ComponentProtocol.h"
#include "DSTrackBar.h"
#include "DSUtil.h"
#include "DSVideoWindowEx2.h"
#include "DSVideoWindowEx2Caps.h"
#include "DSVideoWindowVMR.h"
#include "Filter.h"
#include "FilterGraph.h"
#include "MediaRegistration.h"
#include "OverlayCallback.h"
#include "SampleGrabber.h"
