// TFilterGraph: volume, balance and rate, kept by the component and pushed into
// the graph whenever one can take them; duration and seeking capabilities.
#include "FilterGraph.h"

namespace vantaro {

void TFilterGraph::SetVolume(int Value) {
    FVolume = VolumeRange.Apply(Value);
    ComPtr<IBasicAudio> audio = Query<IBasicAudio>();
    if (!audio) return;
    audio->put_Volume(FLinearVolume ? SetBasicAudioVolume(FVolume) : FVolume - 10000);
}

void TFilterGraph::SetBalance(int Value) {
    FBalance = BalanceRange.Apply(Value);
    ComPtr<IBasicAudio> audio = Query<IBasicAudio>();
    if (!audio) return;
    audio->put_Balance(FLinearVolume ? SetBasicAudioPan(FBalance) : FBalance);
}

void TFilterGraph::SetLinearVolume(bool Value) {
    if (Value == FLinearVolume) return;
    FLinearVolume = Value;
    SetVolume(FVolume);
    SetBalance(FBalance);
}

void TFilterGraph::SetRate(double Value) {
    FRate = Value;
    if (ComPtr<IMediaSeeking> seeking = Query<IMediaSeeking>()) seeking->SetRate(FRate);
}

int TFilterGraph::GetDuration() {
    ComPtr<IMediaSeeking> seeking = Query<IMediaSeeking>();
    if (!seeking) return 0;
    LONGLONG duration = 0;
    if (FAILED(seeking->GetDuration(&duration))) return 0;
    return RefTimeToMiliSec(duration);
}

// Only the low eight flags are copied; the graph's Source flag is not reported.
TSeekingCaps TFilterGraph::GetSeekCaps() {
    ComPtr<IMediaSeeking> seeking = Query<IMediaSeeking>();
    if (!seeking) return {};
    DWORD flags = 0;
    if (FAILED(seeking->GetCapabilities(&flags))) return {};
    return TSeekingCaps::FromBits(flags & 0xFF);
}

}  // namespace vantaro
