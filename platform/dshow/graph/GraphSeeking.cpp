/*
 * Spreads each seeking request over the filters that can seek and folds their answers into one.
 * Seekers() works the set out afresh from the current connections on each call, so the time format
 * is the one thing remembered between calls. Some questions go to the first seeker that succeeds,
 * through First(), while capabilities, formats and duration are combined over all of them. A new
 * current position or rate is wrapped in a function and handed to GraphStateControl::Restart,
 * which calls it with the filters out of the running state.
 */
#include "platform/dshow/graph/GraphSeeking.h"

#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/graph/GraphTopology.h"

#include <algorithm>

namespace vantaro {

GraphSeeking::GraphSeeking(GraphStateControl::FilterSource filters, GraphStateControl& state)
    : filters_(std::move(filters)), state_(state) {}

// Two passes: the first gathers the filters that answer IMediaSeeking, the second drops those fed
// by another of them. With source, decoder and renderer all seeking, the source alone stays; two
// unconnected sources both stay. The order is that of filters_(), which decides whose answers are
// reported as the graph's.
std::vector<ComPtr<IMediaSeeking>> GraphSeeking::Seekers() const {
    std::vector<ComPtr<IBaseFilter>> candidates;
    for (auto& f : filters_()) {
        ComPtr<IMediaSeeking> s;
        if (SUCCEEDED(QueryInterfaceAs(f.Get(), s.Put())) && s) candidates.push_back(f);
    }
    std::vector<ComPtr<IMediaSeeking>> seekers;
    for (auto& f : candidates) {
        bool fedBySeeker = std::any_of(candidates.begin(), candidates.end(), [&](const ComPtr<IBaseFilter>& other) {
            // IsUpstreamOf answers true for a filter and itself, so without the first test every
            // candidate would be dropped.
            return other.Get() != f.Get() && IsUpstreamOf(other.Get(), f.Get());
        });
        if (fedBySeeker) continue;
        ComPtr<IMediaSeeking> s;
        QueryInterfaceAs(f.Get(), s.Put());
        seekers.push_back(s);
    }
    return seekers;
}

// A failure moves on to the next seeker; when all of them fail, the last one's code is returned.
HRESULT GraphSeeking::First(const std::function<HRESULT(IMediaSeeking*)>& ask) const {
    HRESULT result = E_NOTIMPL;
    for (auto& s : Seekers()) {
        result = ask(s.Get());
        if (SUCCEEDED(result)) return result;
    }
    return result;
}

HRESULT GraphSeeking::GetCapabilities(DWORD* caps) {
    if (!caps) return E_POINTER;
    *caps = 0;
    auto seekers = Seekers();
    if (seekers.empty()) return E_NOTIMPL;
    // All bits set is the neutral start for the AND: seekers with 0x7 and 0x5 give 0x5. The empty
    // case has to return earlier, or a graph without seekers would claim every capability.
    DWORD all = ~0u;
    for (auto& s : seekers) {
        DWORD c = 0;
        // A seeker that cannot answer counts as having no capability, which clears the whole
        // result.
        if (FAILED(s->GetCapabilities(&c))) c = 0;
        all &= c;
    }
    *caps = all;
    return S_OK;
}

HRESULT GraphSeeking::CheckCapabilities(DWORD* caps) {
    if (!caps) return E_POINTER;
    DWORD have = 0;
    HRESULT hr = GetCapabilities(&have);
    if (FAILED(hr)) return hr;
    DWORD asked = *caps;
    *caps = asked & have;
    // Asking for 0x3 when 0x1 is shared leaves 0x1 and S_FALSE; nothing shared gives E_FAIL;
    // asking for 0 gives S_OK.
    if (*caps == asked) return S_OK;
    return *caps ? S_FALSE : E_FAIL;
}

HRESULT GraphSeeking::IsFormatSupported(const GUID* format) {
    if (!format) return E_POINTER;
    auto seekers = Seekers();
    // Media time is what format_ starts with, so it is accepted even when no filter can seek.
    if (seekers.empty()) return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
    for (auto& s : seekers)
        if (s->IsFormatSupported(format) != S_OK) return S_FALSE;
    return S_OK;
}

HRESULT GraphSeeking::GetTimeFormat(GUID* format) {
    if (!format) return E_POINTER;
    *format = format_;
    return S_OK;
}

HRESULT GraphSeeking::SetTimeFormat(const GUID* format) {
    if (!format) return E_POINTER;
    if (state_.Target() != State_Stopped) return VFW_E_WRONG_STATE;
    // Compared with S_OK because S_FALSE, the answer for an unsupported format, passes SUCCEEDED.
    if (IsFormatSupported(format) != S_OK) return VFW_E_NO_TIME_FORMAT;
    for (auto& s : Seekers()) {
        HRESULT hr = s->SetTimeFormat(format);
        if (FAILED(hr)) return hr;
    }
    format_ = *format;
    return S_OK;
}

HRESULT GraphSeeking::GetDuration(LONGLONG* duration) {
    if (!duration) return E_POINTER;
    *duration = 0;
    HRESULT result = E_NOTIMPL;
    bool any = false;
    // A failure is kept only until some seeker answers: a failure, then 50, then 80 gives 80 and
    // S_OK.
    for (auto& s : Seekers()) {
        LONGLONG d = 0;
        HRESULT hr = s->GetDuration(&d);
        if (FAILED(hr)) {
            if (!any) result = hr;
            continue;
        }
        *duration = any ? std::max(*duration, d) : d;
        any = true;
        result = S_OK;
    }
    return result;
}

HRESULT GraphSeeking::GetStopPosition(LONGLONG* stop) {
    if (!stop) return E_POINTER;
    return First([&](IMediaSeeking* s) { return s->GetStopPosition(stop); });
}

HRESULT GraphSeeking::GetCurrentPosition(LONGLONG* current) {
    if (!current) return E_POINTER;
    return First([&](IMediaSeeking* s) { return s->GetCurrentPosition(current); });
}

HRESULT GraphSeeking::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) {
    DWORD currentMode = currentFlags & AM_SEEKING_PositioningBitsMask;
    DWORD stopMode = stopFlags & AM_SEEKING_PositioningBitsMask;
    // A pointer is required only where the mode bits ask for a position; the full flags are passed
    // on to the seekers later.
    if ((currentMode && !current) || (stopMode && !stop)) return E_POINTER;
    auto seekers = Seekers();
    if (seekers.empty()) return E_NOTIMPL;
    auto apply = [&]() -> HRESULT {
        // Every seeker gets the positions asked for; the first one's answers are returned.
        const LONGLONG askedCurrent = current ? *current : 0;
        // Copied before the loop because the first seeker may write its answer through current and
        // stop, and the later ones must still get the request.
        const LONGLONG askedStop = stop ? *stop : 0;
        HRESULT result = S_OK;
        for (std::size_t i = 0; i < seekers.size(); ++i) {
            LONGLONG c = askedCurrent, t = askedStop;
            // Later seekers write into copies made anew each round. A null stays null, so each
            // seeker sees the same arguments.
            LONGLONG* pc = current ? (i == 0 ? current : &c) : nullptr;
            LONGLONG* pt = stop ? (i == 0 ? stop : &t) : nullptr;
            HRESULT hr = seekers[i]->SetPositions(pc, currentFlags, pt, stopFlags);
            // The first failure is what the caller gets, but the loop goes on so that the
            // remaining seekers are moved too.
            if (FAILED(hr) && SUCCEEDED(result)) result = hr;
        }
        return result;
    };
    // Only a new current position restarts the stream; a new stop position does not.
    if (currentMode == AM_SEEKING_NoPositioning) return apply();
    return state_.Restart(apply);
}

HRESULT GraphSeeking::GetPositions(LONGLONG* current, LONGLONG* stop) {
    if (current) {
        HRESULT hr = GetCurrentPosition(current);
        if (FAILED(hr)) return hr;
    }
    if (stop) return GetStopPosition(stop);
    return S_OK;
}

HRESULT GraphSeeking::GetAvailable(LONGLONG* earliest, LONGLONG* latest) {
    return First([&](IMediaSeeking* s) { return s->GetAvailable(earliest, latest); });
}

HRESULT GraphSeeking::SetRate(double rate) {
    // Written as a negation so that NaN, which compares false with everything, is refused along
    // with zero and negative rates.
    if (!(rate > 0.0)) return E_INVALIDARG;
    auto seekers = Seekers();
    if (seekers.empty()) return E_NOTIMPL;
    double old = 1.0;
    // The first seeker speaks for the graph here; an unchanged rate returns without interrupting
    // the stream.
    if (SUCCEEDED(seekers.front()->GetRate(&old)) && old == rate) return S_OK;
    return state_.Restart([&]() -> HRESULT {
        // Every stream goes on from the one position the graph reports: each seeker left
        // to restart from its own would give the streams segments apart by their lead.
        LONGLONG here = 0;
        // Read before the first SetRate, so the position is the one reached at the old rate. If it
        // cannot be read, the rates change and no position is set.
        const bool positioned = SUCCEEDED(seekers.front()->GetCurrentPosition(&here));
        for (auto& s : seekers) {
            HRESULT hr = s->SetRate(rate);
            if (FAILED(hr)) return hr;
            if (positioned) s->SetPositions(&here, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
        }
        return S_OK;
    });
}

HRESULT GraphSeeking::GetRate(double* rate) {
    if (!rate) return E_POINTER;
    return First([&](IMediaSeeking* s) { return s->GetRate(rate); });
}

}  // namespace vantaro
