// Registers the library's components - TFilterGraph, TDSVideoWindowEx2,
// TDSVideoWindowVMR, TSampleGrabber, TASFWriter, TFilter, TDSTrackBar and TColorControl -
// with their published properties, sub-objects, events and enumeration identifiers, so
// that form resources can create and configure them.
// Call it before loading a form that holds them; calling it again is harmless.
#pragma once

namespace vantaro {

void RegisterMediaComponents();

}  // namespace vantaro
