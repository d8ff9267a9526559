// Choosing among the streams of a file: a source with several audio tracks (or
// subtitle tracks, or video streams) answers IAMStreamSelect and plays one
// stream of each group at a time.
//
// Streams are numbered 0..Count-1. Info tells a stream's type, whether it is the
// one playing in its group (AMSTREAMSELECTINFO_ENABLED | _EXCLUSIVE), its
// language as a locale id (0 when the file names none), its group and a name to
// show. Enable(i, AMSTREAMSELECTENABLE_ENABLE) makes stream i the one its group
// plays; a group can not be left without a stream, so Enable(i, 0) fails and
// _ENABLEALL is not supported in a group that plays one stream at a time.
#pragma once

#include "platform/dshow/interfaces/FilterInterfaces.h"

namespace vantaro {

using LCID = DWORD;  // a locale id

inline constexpr DWORD AMSTREAMSELECTINFO_ENABLED = 0x1;
inline constexpr DWORD AMSTREAMSELECTINFO_EXCLUSIVE = 0x2;
inline constexpr DWORD AMSTREAMSELECTENABLE_ENABLE = 0x1;
inline constexpr DWORD AMSTREAMSELECTENABLE_ENABLEALL = 0x2;

// The groups of the file source's streams, as Info gives them.
inline constexpr unsigned long kVideoStreamGroup = 0;
inline constexpr unsigned long kAudioStreamGroup = 1;
inline constexpr unsigned long kSubtitleStreamGroup = 2;

struct IAMStreamSelect : IUnknown {
    VANTARO_INTERFACE("{C1960960-17F5-11D1-ABE1-00A0C905F375}", IUnknown)
    virtual HRESULT Count(DWORD* pcStreams) = 0;
    // Any out pointer may be null. *ppmt is the caller's (DeleteMediaType), as is
    // *ppszName (CoTaskMemFree); *ppObject and *ppUnk are AddRef'd or null.
    virtual HRESULT Info(long lIndex, AM_MEDIA_TYPE** ppmt, DWORD* pdwFlags, LCID* plcid, DWORD* pdwGroup,
                         WCHAR** ppszName, IUnknown** ppObject, IUnknown** ppUnk) = 0;
    virtual HRESULT Enable(long lIndex, DWORD dwFlags) = 0;
};

}  // namespace vantaro
