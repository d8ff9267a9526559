#include "MediaRegistration.h"

#include "ASFWriter.h"
#include "ColorControl.h"
#include "DSTrackBar.h"
#include "DSVideoWindowEx2.h"
#include "DSVideoWindowVMR.h"
#include "Filter.h"
#include "FilterGraph.h"
#include "SampleGrabber.h"

#include "platform/vcl/ClassRegistration.h"

namespace vantaro {

void RegisterMediaComponents() {
    RegisterIdents<TGraphMode>({{"gmNormal", gmNormal}, {"gmCapture", gmCapture}, {"gmDVD", gmDVD}});
    RegisterIdents<TWriterProfile>(
        {{"wpSource", wpSource}, {"wp360p", wp360p}, {"wp480p", wp480p}, {"wp720p", wp720p}, {"wp1080p", wp1080p}});
    RegisterIdents<TRatioModes>({{"rmStretched", rmStretched}, {"rmLetterBox", rmLetterBox}, {"rmCrop", rmCrop}});

    // Every row of the event table is published under its name, in table order.
#define VANTARO_PUBLISH_EVENT(Name, ...) .Property(#Name, &TFilterGraph::Set##Name)
    TRegisterClass<TFilterGraph>("TFilterGraph", "TComponent")
        .Property("Active", &TFilterGraph::SetActive)
        .Property("AutoCreate", &TFilterGraph::SetAutoCreate)
        .Property("Mode", &TFilterGraph::SetGraphMode)
        .Property("GraphEdit", &TFilterGraph::SetGraphEdit)
        .Property("LogFile", &TFilterGraph::SetLogFile)
        .Property("LinearVolume", &TFilterGraph::SetLinearVolume)
        .Property("Volume", &TFilterGraph::SetVolume, TFilterGraph::VolumeRange)
        .Property("Balance", &TFilterGraph::SetBalance, TFilterGraph::BalanceRange)
        .Property("Rate", &TFilterGraph::SetRate)
        .Property("OnActivate", &TFilterGraph::SetOnActivate)
        .Property("OnDSEvent", &TFilterGraph::SetOnDSEvent)
        VANTARO_FILTER_GRAPH_EVENTS(VANTARO_PUBLISH_EVENT, VANTARO_PUBLISH_EVENT, VANTARO_PUBLISH_EVENT);
#undef VANTARO_PUBLISH_EVENT

    TRegisterClass<TASFWriter>("TASFWriter", "TComponent")
        .Property("FileName", &TASFWriter::SetFileName)
        .Property("FilterGraph", &TASFWriter::SetFilterGraph)
        .Property("Profile", &TASFWriter::SetProfile);

    TRegisterClass<TColorControl>("TColorControl", "TPersistent")
        .Property("Brightness", &TColorControl::SetBrightness, TColorControl::BrightnessRange)
        .Property("Contrast", &TColorControl::SetContrast, TColorControl::ContrastRange)
        .Property("Hue", &TColorControl::SetHue, TColorControl::HueRange)
        .Property("Saturation", &TColorControl::SetSaturation, TColorControl::SaturationRange)
        .Property("Sharpness", &TColorControl::SetSharpness, TColorControl::SharpnessRange)
        .Property("Gamma", &TColorControl::SetGamma, TColorControl::GammaRange)
        .Property("ColorEnable", &TColorControl::SetUtilColor);

    TRegisterClass<TDSVideoWindowEx2>("TDSVideoWindowEx2", "TCustomControl")
        .Property("AspectRatio", &TDSVideoWindowEx2::SetAspectMode)
        .Property("AutoHideCursor", &TDSVideoWindowEx2::SetAutoHideCursor)
        .Property("DigitalZoom", &TDSVideoWindowEx2::SetZoom, TDSVideoWindowEx2::ZoomRange)
        .Property("FilterGraph", &TDSVideoWindowEx2::SetFilterGraph)
        .Property("FullScreenTopMost", &TDSVideoWindowEx2::SetTopMost)
        .Property("OnColorKeyChanged", &TDSVideoWindowEx2::SetOnColorKeyChanged)
        .SubObject("ColorControl", &TDSVideoWindowEx2::ColorControl)
        .Property("NoScreenSaver", &TDSVideoWindowEx2::SetNoScreenSaver)
        .Property("OnOverlayVisible", &TDSVideoWindowEx2::SetOnOverlayVisible)
        .Property("OnPaint", &TDSVideoWindowEx2::SetOnPaint)
        .Property("OnCursorShowHide", &TDSVideoWindowEx2::SetOnCursorShowHide);

    TRegisterClass<TDSVideoWindowVMR>("TDSVideoWindowVMR", "TCustomControl")
        .Property("AspectRatio", &TDSVideoWindowVMR::SetAspectMode)
        .Property("FilterGraph", &TDSVideoWindowVMR::SetFilterGraph)
        .Property("FullScreenTopMost", &TDSVideoWindowVMR::SetTopMost)
        .Property("BitmapFile", &TDSVideoWindowVMR::SetBitmapFile)
        .Property("BitmapLeft", &TDSVideoWindowVMR::SetBitmapLeft)
        .Property("BitmapTop", &TDSVideoWindowVMR::SetBitmapTop)
        .Property("BitmapRight", &TDSVideoWindowVMR::SetBitmapRight)
        .Property("BitmapBottom", &TDSVideoWindowVMR::SetBitmapBottom)
        .Property("BitmapAlpha", &TDSVideoWindowVMR::SetBitmapAlpha)
        .Mapped("BitmapColorKey", &TDSVideoWindowVMR::SetBitmapColorKey, ColorIdents());

    TRegisterClass<TSampleGrabber>("TSampleGrabber", "TComponent")
        .Property("FilterGraph", &TSampleGrabber::SetFilterGraph)
        .Property("NullRenderer", &TSampleGrabber::SetNullRenderer)
        .Property("OnBuffer", &TSampleGrabber::SetOnBuffer);

    TRegisterClass<TFilter>("TFilter", "TComponent")
        .Property("ClassId", &TFilter::SetClassIdText)
        .Property("FilterGraph", &TFilter::SetFilterGraph)
        .Property("FriendlyName", &TFilter::SetFriendlyName);

    TRegisterClass<TDSTrackBar>("TDSTrackBar", "TTrackBar")
        .Property("FilterGraph", &TDSTrackBar::SetFilterGraph)
        .Property("TimerInterval", &TDSTrackBar::SetTimerInterval);
}

}  // namespace vantaro
