// Class ids of the media graph's creatable objects, and the registry category
// its filters are listed under (ClassRegistry, platform/com).
#pragma once

#include "platform/com/Guid.h"

namespace vantaro {

// Registry category of filters that intelligent connect may use.
inline constexpr const char* kFilterCategory = "filter";
// Registry category of file sources (filters with IFileSourceFilter), tried by
// merit when the graph opens a file.
inline constexpr const char* kSourceCategory = "source";

// Merits: higher is tried first; at MERIT_DO_NOT_USE or below intelligent connect never picks it.
inline constexpr DWORD MERIT_PREFERRED = 0x800000;
inline constexpr DWORD MERIT_NORMAL = 0x600000;
inline constexpr DWORD MERIT_UNLIKELY = 0x400000;
inline constexpr DWORD MERIT_DO_NOT_USE = 0x200000;

// Graph manager, builders, clock.
inline constexpr CLSID CLSID_FilterGraph = MakeGuid("{E436EBB3-524F-11CE-9F53-0020AF0BA770}");
inline constexpr CLSID CLSID_SystemClock = MakeGuid("{E436EBB1-524F-11CE-9F53-0020AF0BA770}");
inline constexpr CLSID CLSID_CaptureGraphBuilder2 = MakeGuid("{BF87B6E1-8C27-11D0-B3F0-00AA003761C5}");
// The file writer: encodes raw video and sound and writes a media file.
inline constexpr CLSID CLSID_WMAsfWriter = MakeGuid("{7C23220E-55BB-11D3-8B16-00C04FB6BD3D}");
inline constexpr CLSID CLSID_DvdGraphBuilder = MakeGuid("{FCC152B7-F372-11D0-8E00-00C04FD7C08B}");

// Renderers, mixers, closed-caption decoders.
inline constexpr CLSID CLSID_VideoRenderer = MakeGuid("{70E102B0-5556-11CE-97C0-00AA0055595A}");
inline constexpr CLSID CLSID_OverlayMixer = MakeGuid("{CD8743A1-3736-11D0-9E69-00C04FD7C15B}");
inline constexpr CLSID CLSID_OverlayMixer2 = MakeGuid("{A0025E90-E45B-11D1-ABE9-00A0C905F375}");
inline constexpr CLSID CLSID_VideoMixingRenderer = MakeGuid("{B87BEB7B-8D29-423F-AE4D-6582C10175AC}");
inline constexpr CLSID CLSID_VideoMixingRenderer9 = MakeGuid("{51B4ABF3-748F-4E3B-A276-C828330E926A}");
inline constexpr CLSID CLSID_Line21Decoder = MakeGuid("{6E8D4A20-310C-11D0-B79A-00AA003767A7}");
inline constexpr CLSID CLSID_Line21Decoder2 = MakeGuid("{E4206432-01A1-4BEE-B3E1-3702C8EDC574}");
// Taking frames out of a stream (ISampleGrabber), and a renderer that ends a stream unseen.
inline constexpr CLSID CLSID_SampleGrabber = MakeGuid("{C1F400A0-3F08-11D3-9F0B-006008039E37}");
inline constexpr CLSID CLSID_NullRenderer = MakeGuid("{C1F400A4-3F08-11D3-9F0B-006008039E37}");
inline constexpr CLSID CLSID_SmartTee = MakeGuid("{CC58E280-8AA1-11D1-B3F1-00AA003761C5}");

// Our filters over the decoding library and the sound device, and the DVD navigator.
inline constexpr CLSID CLSID_FFmpegSource = MakeGuid("{0D564FD5-990C-4574-9E59-718371EC686B}");
inline constexpr CLSID CLSID_FFmpegVideoDecoder = MakeGuid("{E1E03605-6D70-475A-9095-4FF59D23ACB9}");
inline constexpr CLSID CLSID_FFmpegAudioDecoder = MakeGuid("{2DC04FD6-F27B-48CA-AF48-3C4433EA2796}");
inline constexpr CLSID CLSID_AudioRenderer = MakeGuid("{551FD53A-917C-4BB6-8224-8DAB93339B9D}");
inline constexpr CLSID CLSID_DvdNavigator = MakeGuid("{9B8C4620-2C1A-11D0-8493-00A02438AD48}");
// Device sources: a camera, capture card or X screen; a sound input (made by the
// device enumerator's monikers, told their device through IDeviceSelect).
inline constexpr CLSID CLSID_VideoCaptureSource = MakeGuid("{6A1E3B61-7C0D-4E8F-9A41-2B5D8C3F7E10}");
inline constexpr CLSID CLSID_AudioCaptureSource = MakeGuid("{6A1E3B62-7C0D-4E8F-9A41-2B5D8C3F7E10}");
// Draws DVD sub-picture units (palette, highlight) into pictures with alpha for a mixer.
inline constexpr CLSID CLSID_DvdSubpictureDecoder = MakeGuid("{3C9E51A3-6B7D-4F0E-8D21-5A4C7B9E0F13}");
// Subtitle streams drawn into pictures with alpha for a mixer, and the subtitle file
// beside a media file as a source of its own.
inline constexpr CLSID CLSID_SubtitleDecoder = MakeGuid("{5B0E7C61-2D4A-4F83-9C1E-7A3D6B8F2E41}");
inline constexpr CLSID CLSID_SubtitleFileSource = MakeGuid("{5B0E7C62-2D4A-4F83-9C1E-7A3D6B8F2E41}");
// The navigator's saved state (IDvdState with IPersistStream), as bookmarks store it.
inline constexpr CLSID CLSID_DvdState = MakeGuid("{3C9E51A4-6B7D-4F0E-8D21-5A4C7B9E0F13}");

}  // namespace vantaro
