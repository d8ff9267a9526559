/*
 * Answers seeking requests in a single time format and turns them into bounded positions for the
 * source. SetPositions does the main work: it checks the flags, resolves start and stop under
 * SeekMutex, stores the stop and then moves through Seek if a new start was asked for. SetRate
 * ends in SetPositions too when the source is active, since a new rate takes effect by a move to
 * the place already reached.
 */
#include "platform/dshow/base/SeekingPushSource.h"

#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/Uuids.h"

#include <algorithm>

namespace vantaro {

HRESULT SeekingPushSource::GetCapabilities(DWORD* pCapabilities) {
    if (!pCapabilities) return E_POINTER;
    *pCapabilities = SeekingCapabilities();
    return S_OK;
}

HRESULT SeekingPushSource::CheckCapabilities(DWORD* pCapabilities) {
    if (!pCapabilities) return E_POINTER;
    const DWORD have = SeekingCapabilities();
    const DWORD asked = *pCapabilities;
    *pCapabilities = asked & have;
    // Asking for bits 011 where 110 are on offer leaves 010, a partial match and so S_FALSE. No
    // bit in common is E_FAIL, but asking for nothing is S_OK.
    if (*pCapabilities == asked) return S_OK;
    return *pCapabilities ? S_FALSE : E_FAIL;
}

HRESULT SeekingPushSource::IsFormatSupported(const GUID* pFormat) {
    if (!pFormat) return E_POINTER;
    return *pFormat == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
}

HRESULT SeekingPushSource::GetTimeFormat(GUID* pFormat) {
    if (!pFormat) return E_POINTER;
    *pFormat = TIME_FORMAT_MEDIA_TIME;
    return S_OK;
}

HRESULT SeekingPushSource::SetTimeFormat(const GUID* pFormat) {
    if (!pFormat) return E_POINTER;
    return *pFormat == TIME_FORMAT_MEDIA_TIME ? S_OK : E_INVALIDARG;
}

HRESULT SeekingPushSource::GetStopPosition(LONGLONG* pStop) {
    if (!pStop) return E_POINTER;
    *pStop = StopPosition();
    return S_OK;
}

HRESULT SeekingPushSource::GetCurrentPosition(LONGLONG* pCurrent) {
    if (!pCurrent) return E_POINTER;
    *pCurrent = CurrentPosition();
    return S_OK;
}

HRESULT SeekingPushSource::SetPositions(LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop,
                                        DWORD dwStopFlags) {
    const DWORD currentMode = dwCurrentFlags & AM_SEEKING_PositioningBitsMask;
    const DWORD stopMode = dwStopFlags & AM_SEEKING_PositioningBitsMask;
    if ((currentMode && !pCurrent) || (stopMode && !pStop)) return E_POINTER;
    if (!HasMedia()) return VFW_E_NOT_CONNECTED;
    if (currentMode && !(SeekingCapabilities() & AM_SEEKING_CanSeekAbsolute)) return E_NOTIMPL;
    // An incremental value counts from the start position, so it has a meaning only for the stop.
    if (currentMode == AM_SEEKING_IncrementalPositioning) return E_INVALIDARG;

    // Held until the function returns, so that a relative move is worked out and carried out with
    // no other seek in between.
    std::lock_guard lock(SeekMutex());
    const LONGLONG current = CurrentPosition();
    LONGLONG newCurrent = current;
    if (currentMode == AM_SEEKING_AbsolutePositioning) newCurrent = *pCurrent;
    if (currentMode == AM_SEEKING_RelativePositioning) newCurrent = current + *pCurrent;
    const LONGLONG end = Duration();
    // With a duration of 1000, -50 becomes 0 and 1200 becomes 1000.
    auto inside = [end](LONGLONG t) {
        t = std::max<LONGLONG>(t, 0);
        return end > 0 ? std::min(t, end) : t;
    };
    newCurrent = inside(newCurrent);
    LONGLONG newStop = StopPosition();
    if (stopMode == AM_SEEKING_AbsolutePositioning) newStop = *pStop;
    if (stopMode == AM_SEEKING_RelativePositioning) newStop = newStop + *pStop;
    // Counts from the start after bounding: a start of 300 and an increment of 200 give a stop of
    // 500.
    if (stopMode == AM_SEEKING_IncrementalPositioning) newStop = newCurrent + *pStop;
    newStop = inside(newStop);

    // The stop goes in before the move, so it is already in place when Seek restarts the stream.
    if (stopMode) SetStopPosition(newStop);
    if (currentMode) {
        HRESULT hr = Seek([&] { MoveTo(newCurrent); });
        if (FAILED(hr)) return hr;
    }
    // Gives back the bounded position, so a caller who asked for a point past the end learns which
    // one was used.
    if ((dwCurrentFlags & AM_SEEKING_ReturnTime) && pCurrent) *pCurrent = currentMode ? newCurrent : current;
    if ((dwStopFlags & AM_SEEKING_ReturnTime) && pStop) *pStop = newStop;
    return S_OK;
}

HRESULT SeekingPushSource::GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) {
    if (pCurrent) *pCurrent = CurrentPosition();
    if (pStop) *pStop = StopPosition();
    return S_OK;
}

HRESULT SeekingPushSource::GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) {
    if (pEarliest) *pEarliest = 0;
    if (pLatest) *pLatest = Duration();
    return S_OK;
}

HRESULT SeekingPushSource::SetRate(double dRate) {
    // Written as a negation so that NaN, for which the comparison is false, is refused together
    // with zero and negative rates.
    if (!(dRate > 0.0) || dRate > 16.0) return E_INVALIDARG;
    if (dRate == rate_) return S_OK;
    if (State() == State_Stopped || !HasMedia()) {
        rate_ = dRate;
        return S_OK;
    }
    // Read before the rate changes, so a source that works out its position from Rate() still
    // answers for the old one.
    LONGLONG here = CurrentPosition();
    {
        // The scope ends before SetPositions, which takes the same mutex itself.
        std::lock_guard lock(SeekMutex());
        rate_ = dRate;
    }
    return SetPositions(&here, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
}

HRESULT SeekingPushSource::GetRate(double* pdRate) {
    if (!pdRate) return E_POINTER;
    *pdRate = rate_;
    return S_OK;
}

}  // namespace vantaro
