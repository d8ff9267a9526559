#include "MediaRegistration.h"

#include "ColorControl.h"
#include "DSVideoWindowEx2.h"
#include "FilterGraph.h"
#include "SampleGrabber.h"

#include "platform/vcl/ClassRegistration.h"

namespace vantaro {

void RegisterMediaComponents() {
    RegisterIdents<TGraphMode>({{"gmNormal", gmNormal}, {"gmCapture", gmCapture}, {"gmDVD", gmDVD}});
    RegisterIdents<TRatioModes>({{"rmStretched", rmStretched}, {"rmLetterBox", rmLetterBox}, {"rmCrop", rmCrop}});

    TRegisterClass<TFilterGraph>("TFilterGraph", "TComponent")
        .Property("Active", &TFilterGraph::SetActive)
        .Property("AutoCreate", &TFilterGraph::SetAutoCreate)
        .Property("Mode", &TFilterGraph::SetGraphMode)
        .Property("GraphEdit", &TFilterGraph::SetGraphEdit)
        .Property("LogFile", &TFilterGraph::SetLogFile)
        .Property("LinearVolume", &TFilterGraph::SetLinearVolume)
        .Property("Volume", &TFilterGraph::SetVolume)
        .Property("Balance", &TFilterGraph::SetBalance)
        .Property("Rate", &TFilterGraph::SetRate)
        .Property("OnActivate", &TFilterGraph::SetOnActivate)
        .Property("OnDSEvent", &TFilterGraph::SetOnDSEvent)
        .Property("OnGraphComplete", &TFilterGraph::SetOnGraphComplete)
        .Property("OnGraphUserAbort", &TFilterGraph::SetOnGraphUserAbort)
        .Property("OnGraphErrorAbort", &TFilterGraph::SetOnGraphErrorAbort)
        .Property("OnGraphStreamErrorStopped", &TFilterGraph::SetOnGraphStreamErrorStopped)
        .Property("OnGraphStreamErrorStillPlaying", &TFilterGraph::SetOnGraphStreamErrorStillPlaying)
        .Property("OnGraphErrorStillPlaying", &TFilterGraph::SetOnGraphErrorStillPlaying)
        .Property("OnGraphPaletteChanged", &TFilterGraph::SetOnGraphPaletteChanged)
        .Property("OnGraphVideoSizeChanged", &TFilterGraph::SetOnGraphVideoSizeChanged)
        .Property("OnGraphQualityChange", &TFilterGraph::SetOnGraphQualityChange)
        .Property("OnGraphClockChanged", &TFilterGraph::SetOnGraphClockChanged)
        .Property("OnGraphPaused", &TFilterGraph::SetOnGraphPaused)
        .Property("OnGraphOpeningFile", &TFilterGraph::SetOnGraphOpeningFile)
        .Property("OnGraphBufferingData", &TFilterGraph::SetOnGraphBufferingData)
        .Property("OnGraphFullscreenLost", &TFilterGraph::SetOnGraphFullscreenLost)
        .Property("OnGraphOleEvent", &TFilterGraph::SetOnGraphOleEvent)
        .Property("OnGraphStreamControlStopped", &TFilterGraph::SetOnGraphStreamControlStopped)
        .Property("OnGraphStreamControlStarted", &TFilterGraph::SetOnGraphStreamControlStarted)
        .Property("OnGraphEndOfSegment", &TFilterGraph::SetOnGraphEndOfSegment)
        .Property("OnGraphDeviceLost", &TFilterGraph::SetOnGraphDeviceLost)
        .Property("OnGraphStepComplete", &TFilterGraph::SetOnGraphStepComplete)
        .Property("OnGraphTimeCodeAvailable", &TFilterGraph::SetOnGraphTimeCodeAvailable)
        .Property("OnGraphEXTDeviceModeChange", &TFilterGraph::SetOnGraphEXTDeviceModeChange)
        .Property("OnGraphChanged", &TFilterGraph::SetOnGraphChanged)
        .Property("OnGraphClockUnset", &TFilterGraph::SetOnGraphClockUnset)
        .Property("OnGraphVMRRenderDevice", &TFilterGraph::SetOnGraphVMRRenderDevice)
        .Property("OnGraphSNDDevInError", &TFilterGraph::SetOnGraphSNDDevInError)
        .Property("OnGraphSNDDevOutError", &TFilterGraph::SetOnGraphSNDDevOutError)
        .Property("OnDVDDomainFirstPlay", &TFilterGraph::SetOnDVDDomainFirstPlay)
        .Property("OnDVDDomainVideoManagerMenu", &TFilterGraph::SetOnDVDDomainVideoManagerMenu)
        .Property("OnDVDDomainVideoTitleSetMenu", &TFilterGraph::SetOnDVDDomainVideoTitleSetMenu)
        .Property("OnDVDDomainTitle", &TFilterGraph::SetOnDVDDomainTitle)
        .Property("OnDVDDomainStop", &TFilterGraph::SetOnDVDDomainStop)
        .Property("OnDVDTitleChange", &TFilterGraph::SetOnDVDTitleChange)
        .Property("OnDVDChapterStart", &TFilterGraph::SetOnDVDChapterStart)
        .Property("OnDVDAudioStreamChange", &TFilterGraph::SetOnDVDAudioStreamChange)
        .Property("OnDVDSubpictureStreamChange", &TFilterGraph::SetOnDVDSubpictureStreamChange)
        .Property("OnDVDAngleChange", &TFilterGraph::SetOnDVDAngleChange)
        .Property("OnDVDButtonChange", &TFilterGraph::SetOnDVDButtonChange)
        .Property("OnDVDValidUOPSChange", &TFilterGraph::SetOnDVDValidUOPSChange)
        .Property("OnDVDStillOn", &TFilterGraph::SetOnDVDStillOn)
        .Property("OnDVDStillOff", &TFilterGraph::SetOnDVDStillOff)
        .Property("OnDVDCurrentTime", &TFilterGraph::SetOnDVDCurrentTime)
        .Property("OnDVDErrorUnexpected", &TFilterGraph::SetOnDVDErrorUnexpected)
        .Property("OnDVDErrorCopyProtectFail", &TFilterGraph::SetOnDVDErrorCopyProtectFail)
        .Property("OnDVDErrorInvalidDVD1_0Disc", &TFilterGraph::SetOnDVDErrorInvalidDVD1_0Disc)
        .Property("OnDVDErrorInvalidDiscRegion", &TFilterGraph::SetOnDVDErrorInvalidDiscRegion)
        .Property("OnDVDErrorLowParentalLevel", &TFilterGraph::SetOnDVDErrorLowParentalLevel)
        .Property("OnDVDErrorMacrovisionFail", &TFilterGraph::SetOnDVDErrorMacrovisionFail)
        .Property("OnDVDErrorIncompatibleSystemAndDecoderRegions", &TFilterGraph::SetOnDVDErrorIncompatibleSystemAndDecoderRegions)
        .Property("OnDVDErrorIncompatibleDiscAndDecoderRegions", &TFilterGraph::SetOnDVDErrorIncompatibleDiscAndDecoderRegions)
        .Property("OnDVDWarningInvalidDVD1_0Disc", &TFilterGraph::SetOnDVDWarningInvalidDVD1_0Disc)
        .Property("OnDVDWarningFormatNotSupported", &TFilterGraph::SetOnDVDWarningFormatNotSupported)
        .Property("OnDVDWarningIllegalNavCommand", &TFilterGraph::SetOnDVDWarningIllegalNavCommand)
        .Property("OnDVDWarningOpen", &TFilterGraph::SetOnDVDWarningOpen)
        .Property("OnDVDWarningSeek", &TFilterGraph::SetOnDVDWarningSeek)
        .Property("OnDVDWarningRead", &TFilterGraph::SetOnDVDWarningRead)
        .Property("OnDVDChapterAutoStop", &TFilterGraph::SetOnDVDChapterAutoStop)
        .Property("OnDVDNoFP_PGC", &TFilterGraph::SetOnDVDNoFP_PGC)
        .Property("OnDVDPlaybackRateChange", &TFilterGraph::SetOnDVDPlaybackRateChange)
        .Property("OnDVDParentalLevelChange", &TFilterGraph::SetOnDVDParentalLevelChange)
        .Property("OnDVDPlaybackStopped", &TFilterGraph::SetOnDVDPlaybackStopped)
        .Property("OnDVDAnglesAvailable", &TFilterGraph::SetOnDVDAnglesAvailable)
        .Property("OnDVDPlayPeriodAutoStop", &TFilterGraph::SetOnDVDPlayPeriodAutoStop)
        .Property("OnDVDButtonAutoActivated", &TFilterGraph::SetOnDVDButtonAutoActivated)
        .Property("OnDVDCMDStart", &TFilterGraph::SetOnDVDCMDStart)
        .Property("OnDVDCMDEnd", &TFilterGraph::SetOnDVDCMDEnd)
        .Property("OnDVDDiscEjected", &TFilterGraph::SetOnDVDDiscEjected)
        .Property("OnDVDDiscInserted", &TFilterGraph::SetOnDVDDiscInserted)
        .Property("OnDVDCurrentHMSFTime", &TFilterGraph::SetOnDVDCurrentHMSFTime)
        .Property("OnDVDKaraokeMode", &TFilterGraph::SetOnDVDKaraokeMode);

    TRegisterClass<TColorControl>("TColorControl", "TPersistent")
        .Property("Brightness", &TColorControl::SetBrightness)
        .Property("Contrast", &TColorControl::SetContrast)
        .Property("Hue", &TColorControl::SetHue)
        .Property("Saturation", &TColorControl::SetSaturation)
        .Property("Sharpness", &TColorControl::SetSharpness)
        .Property("Gamma", &TColorControl::SetGamma)
        .Property("ColorEnable", &TColorControl::SetUtilColor);

    TRegisterClass<TDSVideoWindowEx2>("TDSVideoWindowEx2", "TCustomControl")
        .Property("AspectRatio", &TDSVideoWindowEx2::SetAspectMode)
        .Property("AutoHideCursor", &TDSVideoWindowEx2::SetAutoHideCursor)
        .Property("DigitalZoom", &TDSVideoWindowEx2::SetZoom)
        .Property("FilterGraph", &TDSVideoWindowEx2::SetFilterGraph)
        .Property("FullScreenTopMost", &TDSVideoWindowEx2::SetTopMost)
        .Property("OnColorKeyChanged", &TDSVideoWindowEx2::SetOnColorKeyChanged)
        .SubObject("ColorControl", &TDSVideoWindowEx2::ColorControl)
        .Property("NoScreenSaver", &TDSVideoWindowEx2::SetNoScreenSaver)
        .Property("OnOverlayVisible", &TDSVideoWindowEx2::SetOnOverlayVisible)
        .Property("OnPaint", &TDSVideoWindowEx2::SetOnPaint)
        .Property("OnCursorShowHide", &TDSVideoWindowEx2::SetOnCursorShowHide);

    TRegisterClass<TSampleGrabber>("TSampleGrabber", "TComponent")
        .Property("FilterGraph", &TSampleGrabber::SetFilterGraph)
        .Property("NullRenderer", &TSampleGrabber::SetNullRenderer)
        .Property("OnBuffer", &TSampleGrabber::SetOnBuffer);
}

}  // namespace vantaro
