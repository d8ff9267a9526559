// The typed events of TFilterGraph: one row per event, in publishing order. The
// row is the only place an event is written; the table expands into
//
//   FilterGraph.h                for a row naming OnGraphComplete of TOnGraphComplete:
//                                  const TOnGraphComplete& OnGraphComplete() const;
//                                  void SetOnGraphComplete(TOnGraphComplete Value);
//                                  TOnGraphComplete FOnGraphComplete;  (private)
//   MediaRegistration.cpp        the published property "OnGraphComplete"
//   FilterGraphTypedEvents.cpp   the dispatch raising it for its event code
//
// Three kinds of row:
//   EVENT(Name, Type, Code, Arguments...)  raised for Code; the arguments after
//       the sender are decoded from the raw parameters Param1 and Param2 by the
//       decoders of FilterGraphTypedEvents.cpp (none for a TNotifyEvent).
//   CHOSEN(Name, Code, Param1Value)  a TNotifyEvent raised for Code when Param1
//       is Param1Value (DVD domains, errors and warnings).
//   ASKED(Name, Type, Code, Raiser)  raised for Code by the member Raiser(Event,
//       Param1), which asks the DVD navigator for the arguments.
#pragma once

// clang-format off
#define VANTARO_FILTER_GRAPH_EVENTS(EVENT, CHOSEN, ASKED) \
    EVENT(OnGraphComplete, TOnGraphComplete, EC_COMPLETE, Value(Param1), As<IBaseFilter>(Param2)) \
    EVENT(OnGraphUserAbort, TNotifyEvent, EC_USERABORT) \
    EVENT(OnGraphErrorAbort, TOnDSResult, EC_ERRORABORT, Value(Param1)) \
    EVENT(OnGraphStreamErrorStopped, TOnGraphStreamError, EC_STREAM_ERROR_STOPPED, Value(Param1), Unsigned(Param2)) \
    EVENT(OnGraphStreamErrorStillPlaying, TOnGraphStreamError, EC_STREAM_ERROR_STILLPLAYING, Value(Param1), Unsigned(Param2)) \
    EVENT(OnGraphErrorStillPlaying, TOnDSResult, EC_ERROR_STILLPLAYING, Value(Param1)) \
    EVENT(OnGraphPaletteChanged, TNotifyEvent, EC_PALETTE_CHANGED) \
    EVENT(OnGraphVideoSizeChanged, TOnGraphVideoSizeChanged, EC_VIDEO_SIZE_CHANGED, LowWord(Param1), HighWord(Param1)) \
    EVENT(OnGraphQualityChange, TNotifyEvent, EC_QUALITY_CHANGE) \
    EVENT(OnGraphClockChanged, TNotifyEvent, EC_CLOCK_CHANGED) \
    EVENT(OnGraphPaused, TOnDSResult, EC_PAUSED, Value(Param1)) \
    EVENT(OnGraphOpeningFile, TOnGraphOpeningFile, EC_OPENING_FILE, IsOne(Param1)) \
    EVENT(OnGraphBufferingData, TOnGraphBufferingData, EC_BUFFERING_DATA, IsOne(Param1)) \
    EVENT(OnGraphFullscreenLost, TOnGraphFullscreenLost, EC_FULLSCREEN_LOST, As<IBaseFilter>(Param2)) \
    EVENT(OnGraphOleEvent, TOnGraphOleEvent, EC_OLE_EVENT, WideText(Param1), WideText(Param2)) \
    EVENT(OnGraphStreamControlStopped, TOnGraphStreamControl, EC_STREAM_CONTROL_STOPPED, As<IPin>(Param1), Unsigned(Param2)) \
    EVENT(OnGraphStreamControlStarted, TOnGraphStreamControl, EC_STREAM_CONTROL_STARTED, As<IPin>(Param1), Unsigned(Param2)) \
    EVENT(OnGraphEndOfSegment, TOnGraphEndOfSegment, EC_END_OF_SEGMENT, StreamTime(Param1), Unsigned(Param2)) \
    EVENT(OnGraphDeviceLost, TOnGraphDeviceLost, EC_DEVICE_LOST, As<IUnknown>(Param1), IsOne(Param2)) \
    EVENT(OnGraphStepComplete, TNotifyEvent, EC_STEP_COMPLETE) \
    EVENT(OnGraphTimeCodeAvailable, TOnGraphTimeCodeAvailable, EC_TIMECODE_AVAILABLE, As<IBaseFilter>(Param1), Unsigned(Param2)) \
    EVENT(OnGraphEXTDeviceModeChange, TOnGraphEXTDeviceModeChange, EC_EXTDEVICE_MODE_CHANGE, Unsigned(Param1), Unsigned(Param2)) \
    EVENT(OnGraphChanged, TNotifyEvent, EC_GRAPH_CHANGED) \
    EVENT(OnGraphClockUnset, TNotifyEvent, EC_CLOCK_UNSET) \
    EVENT(OnGraphVMRRenderDevice, TOnGraphVMRRenderDevice, EC_VMR_RENDERDEVICE_SET, RenderDevice(Param1)) \
    EVENT(OnGraphSNDDevInError, TOnGraphSNDDevError, EC_SNDDEV_IN_ERROR, SoundDeviceStage(Param1), Unsigned(Param2)) \
    EVENT(OnGraphSNDDevOutError, TOnGraphSNDDevError, EC_SNDDEV_OUT_ERROR, SoundDeviceStage(Param1), Unsigned(Param2)) \
    EVENT(OnGraphTracksChanged, TNotifyEvent, EC_STREAM_SELECTION_CHANGED) \
    CHOSEN(OnDVDDomainFirstPlay, EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_FirstPlay) \
    CHOSEN(OnDVDDomainVideoManagerMenu, EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_VideoManagerMenu) \
    CHOSEN(OnDVDDomainVideoTitleSetMenu, EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_VideoTitleSetMenu) \
    CHOSEN(OnDVDDomainTitle, EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_Title) \
    CHOSEN(OnDVDDomainStop, EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_Stop) \
    EVENT(OnDVDTitleChange, TOnDVDTitleChange, EC_DVD_TITLE_CHANGE, Value(Param1)) \
    EVENT(OnDVDChapterStart, TOnDVDChapterStart, EC_DVD_CHAPTER_START, Value(Param1)) \
    ASKED(OnDVDAudioStreamChange, TOnDVDAudioStreamChange, EC_DVD_AUDIO_STREAM_CHANGE, DoDVDStreamChange) \
    ASKED(OnDVDSubpictureStreamChange, TOnDVDSubpictureStreamChange, EC_DVD_SUBPICTURE_STREAM_CHANGE, DoDVDStreamChange) \
    EVENT(OnDVDAngleChange, TOnDVDChange, EC_DVD_ANGLE_CHANGE, Value(Param1), Value(Param2)) \
    EVENT(OnDVDButtonChange, TOnDVDChange, EC_DVD_BUTTON_CHANGE, Value(Param1), Value(Param2)) \
    EVENT(OnDVDValidUOPSChange, TOnDVDValidUOPSChange, EC_DVD_VALID_UOPS_CHANGE, Value(Param1)) \
    EVENT(OnDVDStillOn, TOnDVDStillOn, EC_DVD_STILL_ON, IsOne(Param1), Value(Param2)) \
    EVENT(OnDVDStillOff, TNotifyEvent, EC_DVD_STILL_OFF) \
    EVENT(OnDVDCurrentTime, TOnDVDCurrentTime, EC_DVD_CURRENT_TIME, Hours(Param1), Minutes(Param1), Seconds(Param1), Frames(Param1), FrameRate(Param1)) \
    CHOSEN(OnDVDErrorUnexpected, EC_DVD_ERROR, DVD_ERROR_Unexpected) \
    CHOSEN(OnDVDErrorCopyProtectFail, EC_DVD_ERROR, DVD_ERROR_CopyProtectFail) \
    CHOSEN(OnDVDErrorInvalidDVD1_0Disc, EC_DVD_ERROR, DVD_ERROR_InvalidDVD1_0Disc) \
    CHOSEN(OnDVDErrorInvalidDiscRegion, EC_DVD_ERROR, DVD_ERROR_InvalidDiscRegion) \
    CHOSEN(OnDVDErrorLowParentalLevel, EC_DVD_ERROR, DVD_ERROR_LowParentalLevel) \
    CHOSEN(OnDVDErrorMacrovisionFail, EC_DVD_ERROR, DVD_ERROR_MacrovisionFail) \
    CHOSEN(OnDVDErrorIncompatibleSystemAndDecoderRegions, EC_DVD_ERROR, DVD_ERROR_IncompatibleSystemAndDecoderRegions) \
    CHOSEN(OnDVDErrorIncompatibleDiscAndDecoderRegions, EC_DVD_ERROR, DVD_ERROR_IncompatibleDiscAndDecoderRegions) \
    CHOSEN(OnDVDWarningInvalidDVD1_0Disc, EC_DVD_WARNING, DVD_WARNING_InvalidDVD1_0Disc) \
    CHOSEN(OnDVDWarningFormatNotSupported, EC_DVD_WARNING, DVD_WARNING_FormatNotSupported) \
    CHOSEN(OnDVDWarningIllegalNavCommand, EC_DVD_WARNING, DVD_WARNING_IllegalNavCommand) \
    CHOSEN(OnDVDWarningOpen, EC_DVD_WARNING, DVD_WARNING_Open) \
    CHOSEN(OnDVDWarningSeek, EC_DVD_WARNING, DVD_WARNING_Seek) \
    CHOSEN(OnDVDWarningRead, EC_DVD_WARNING, DVD_WARNING_Read) \
    EVENT(OnDVDChapterAutoStop, TNotifyEvent, EC_DVD_CHAPTER_AUTOSTOP) \
    EVENT(OnDVDNoFP_PGC, TNotifyEvent, EC_DVD_NO_FP_PGC) \
    EVENT(OnDVDPlaybackRateChange, TOnDVDPlaybackRateChange, EC_DVD_PLAYBACK_RATE_CHANGE, PlaybackRate(Param1)) \
    EVENT(OnDVDParentalLevelChange, TOnDVDParentalLevelChange, EC_DVD_PARENTAL_LEVEL_CHANGE, Value(Param1)) \
    EVENT(OnDVDPlaybackStopped, TNotifyEvent, EC_DVD_PLAYBACK_STOPPED) \
    EVENT(OnDVDAnglesAvailable, TOnDVDAnglesAvailable, EC_DVD_ANGLES_AVAILABLE, IsOne(Param1)) \
    EVENT(OnDVDPlayPeriodAutoStop, TNotifyEvent, EC_DVD_PLAYPERIOD_AUTOSTOP) \
    EVENT(OnDVDButtonAutoActivated, TOnDVDButtonAutoActivated, EC_DVD_BUTTON_AUTO_ACTIVATED, Unsigned(Param1)) \
    EVENT(OnDVDCMDStart, TOnDVDCMD, EC_DVD_CMD_START, Unsigned(Param1)) \
    EVENT(OnDVDCMDEnd, TOnDVDCMD, EC_DVD_CMD_END, Unsigned(Param1)) \
    EVENT(OnDVDDiscEjected, TNotifyEvent, EC_DVD_DISC_EJECTED) \
    EVENT(OnDVDDiscInserted, TNotifyEvent, EC_DVD_DISC_INSERTED) \
    EVENT(OnDVDCurrentHMSFTime, TOnDVDCurrentHMSFTime, EC_DVD_CURRENT_HMSF_TIME, HMSFTimeCode(Param1), TimeCode(Param2)) \
    EVENT(OnDVDKaraokeMode, TOnDVDKaraokeMode, EC_DVD_KARAOKE_MODE, NonZero(Param1))
// clang-format on
