// A push source that answers IMediaSeeking in 100-ns media time: time formats,
// capabilities, rate and what is available are answered here once, and
// SetPositions becomes PushSourceBase's seek.
//
// What a source fills in
// ----------------------
//  - HasMedia: something is loaded to seek in (else VFW_E_NOT_CONNECTED).
//  - SeekingCapabilities: what it can do; without AM_SEEKING_CanSeekAbsolute a
//    move of the current position is E_NOTIMPL.
//  - Duration: its length, 0 where it has none of its own (then positions are
//    only kept from going below 0); GetDuration is the source's own answer.
//  - CurrentPosition, StopPosition and SetStopPosition.
//  - MoveTo (SeekMutex held, reader stopped): where the next segment starts.
//
// A new rate (0 < rate <= 16) starts a new segment at the position reached.
#pragma once

#include "platform/dshow/base/PushSourceBase.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"

#include <atomic>
#include <chrono>
#include <optional>

namespace vantaro {

class SeekingPushSource : public PushSourceBase, public IMediaSeeking {
public:
    HRESULT GetCapabilities(DWORD* pCapabilities) override;
    HRESULT CheckCapabilities(DWORD* pCapabilities) override;
    HRESULT IsFormatSupported(const GUID* pFormat) override;
    HRESULT GetTimeFormat(GUID* pFormat) override;
    HRESULT SetTimeFormat(const GUID* pFormat) override;
    HRESULT GetStopPosition(LONGLONG* pStop) override;
    HRESULT GetCurrentPosition(LONGLONG* pCurrent) override;
    HRESULT SetPositions(LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop, DWORD dwStopFlags) override;
    HRESULT GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) override;
    HRESULT GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) override;
    HRESULT SetRate(double dRate) override;
    HRESULT GetRate(double* pdRate) override;

protected:
    using PushSourceBase::PushSourceBase;

    // ---- what a source fills in (see above) ----
    virtual bool HasMedia() const = 0;
    virtual DWORD SeekingCapabilities() const = 0;
    virtual LONGLONG Duration() const = 0;
    virtual LONGLONG CurrentPosition() const = 0;
    virtual LONGLONG StopPosition() const = 0;
    virtual void SetStopPosition(LONGLONG stop) = 0;
    virtual void MoveTo(LONGLONG position) = 0;

    double Rate() const { return rate_.load(); }

private:
    std::atomic<double> rate_{1.0};
};

}  // namespace vantaro
