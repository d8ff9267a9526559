// The graph's IMediaSeeking: answered by the filters that can seek (the
// sources; a filter fed by another seeking filter is left to that one), in
// 100-ns media time. Capabilities are those all of them share; the duration is
// the longest. A position change or a new rate restarts the stream through the
// state control, so it works stopped, paused (the new picture is shown) and
// running (the clock is re-based), and completion is collected again.
#pragma once

#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/dshow/graph/GraphStateControl.h"

#include <functional>
#include <vector>

namespace vantaro {

class GraphSeeking {
public:
    GraphSeeking(GraphStateControl::FilterSource filters, GraphStateControl& state);

    HRESULT GetCapabilities(DWORD* caps);
    HRESULT CheckCapabilities(DWORD* caps);
    HRESULT IsFormatSupported(const GUID* format);
    HRESULT GetTimeFormat(GUID* format);
    HRESULT SetTimeFormat(const GUID* format);
    HRESULT GetDuration(LONGLONG* duration);
    HRESULT GetStopPosition(LONGLONG* stop);
    HRESULT GetCurrentPosition(LONGLONG* current);
    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags);
    HRESULT GetPositions(LONGLONG* current, LONGLONG* stop);
    HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest);
    HRESULT SetRate(double rate);
    HRESULT GetRate(double* rate);

private:
    std::vector<ComPtr<IMediaSeeking>> Seekers() const;
    // The first seeker's answer to ask; E_NOTIMPL when nothing can seek.
    HRESULT First(const std::function<HRESULT(IMediaSeeking*)>& ask) const;

    GraphStateControl::FilterSource filters_;
    GraphStateControl& state_;
    GUID format_ = TIME_FORMAT_MEDIA_TIME;
};

}  // namespace vantaro
