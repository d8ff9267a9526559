/*
 * Takes PCM samples from the renderer base, scales them by volume and balance, and writes them to
 * a sound output or lets them pass silently when there is none. DueTime decides when a sample is
 * wanted, Render plays it, and the device's remaining delay then steers the clock that GetTime
 * hands out. renderMutex_ covers the device state and is held for the whole of Render, including
 * the write, so stopping and flushing rely on the abort test to free it soon. Volume and balance
 * are atomics and can change between blocks without that lock.
 */
#include "platform/dshow/filters/audio_output/AudioRenderer.h"

#include "platform/dshow/filters/audio_output/AudioRendererPage.h"
#include "platform/dshow/filters/audio_output/AlsaOutput.h"

#include "platform/dshow/devices/DeviceErrors.h"
#include "platform/dshow/devices/DevicePath.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/interfaces/Uuids.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vantaro {

namespace {

constexpr REFERENCE_TIME kSecond = 10000000;
constexpr REFERENCE_TIME kDeviceLead = 1500000;  // write 150 ms ahead: the device buffers it
// Blocks are taken a batch at a time: each is due at the start of the 40 ms its due
// time falls in, so that one wake-up takes two or so blocks instead of each its own.
// Written ahead by the lead and a batch, the sound stays within what a device buffers.
constexpr REFERENCE_TIME kBatch = 400000;
constexpr LONG kSilence = -10000;
constexpr auto kDeviceRetry = std::chrono::milliseconds(500);

// Held while the factory runs as well as while it is replaced, so a factory must not call
// SetOutputFactory itself.
std::mutex factoryMutex;
AudioRenderer::OutputFactory& Factory() {
    static AudioRenderer::OutputFactory factory;
    return factory;
}

std::unique_ptr<SoundOutput> MakeOutput(const std::string& name) {
    {
        std::lock_guard lock(factoryMutex);
        if (Factory()) return Factory()(name);
    }
    if (name == "null") return nullptr;
    return std::make_unique<AlsaOutput>();
}

// Turns hundredths of a decibel into an amplitude factor: -2000 is -20 dB and gives 0.1. The
// bottom of the range gives exactly 0, not the small value the formula would leave.
double Gain(LONG hundredthsOfDecibel) {
    if (hundredthsOfDecibel <= kSilence) return 0.0;
    return std::pow(10.0, hundredthsOfDecibel / 2000.0);
}

}  // namespace

AudioRenderer::AudioRenderer() : RendererBase(CLSID_AudioRenderer, u"Audio Input") {}

AudioRenderer::~AudioRenderer() = default;

void* AudioRenderer::QueryOther(REFIID riid) {
    // Each interface is a separate base with its own address inside the object, so the cast must
    // name the one asked for before the pointer becomes void*.
    if (IBasicAudio::Implements(riid)) return static_cast<IBasicAudio*>(this);
    if (IReferenceClock::Implements(riid)) return static_cast<IReferenceClock*>(this);
    if (IDeviceSelect::Implements(riid)) return static_cast<IDeviceSelect*>(this);
    if (ISpecifyPropertyPages::Implements(riid)) return static_cast<ISpecifyPropertyPages*>(this);
    return nullptr;
}

HRESULT AudioRenderer::SelectDevice(LPCWSTR devicePath) {
    auto path = ParseDevicePath(devicePath);
    if (!path || path->driver != "alsa") return E_INVALIDARG;
    // A name once set is never replaced: a second selection fails even while stopped.
    if (State() != State_Stopped || !deviceName_.empty()) return VFW_E_WRONG_STATE;
    if (int ret = AlsaOutput::Probe(path->name); ret < 0) return DeviceOpenError(ret);
    std::lock_guard lock(renderMutex_);
    deviceName_ = path->name;
    return S_OK;
}

HRESULT AudioRenderer::GetPages(CAUUID* pPages) { return FillPages(pPages, {CLSID_AudioRendererPropertyPage}); }

// ---- properties --------------------------------------------------------------

HRESULT AudioRenderer::put_Volume(LONG lVolume) {
    if (lVolume < kSilence || lVolume > 0) return E_INVALIDARG;
    volume_ = lVolume;
    return S_OK;
}

HRESULT AudioRenderer::get_Volume(LONG* plVolume) {
    if (!plVolume) return E_POINTER;
    *plVolume = volume_;
    return S_OK;
}

HRESULT AudioRenderer::put_Balance(LONG lBalance) {
    if (lBalance < -10000 || lBalance > 10000) return E_INVALIDARG;
    balance_ = lBalance;
    return S_OK;
}

HRESULT AudioRenderer::get_Balance(LONG* plBalance) {
    if (!plBalance) return E_POINTER;
    *plBalance = balance_;
    return S_OK;
}

HRESULT AudioRenderer::GetTime(REFERENCE_TIME* pTime) {
    if (!pTime) return E_POINTER;
    *pTime = clock_.Now();
    return S_OK;
}

void AudioRenderer::SetCaptureHook(CaptureHook hook) {
    std::lock_guard lock(renderMutex_);
    hook_ = std::move(hook);
}

// ---- pins ----------------------------------------------------------------------

HRESULT AudioRenderer::CheckPinType(PinBase*, const AM_MEDIA_TYPE& mt) {
    // The size is tested before the cast below, so that no field is read past the end of the
    // format block.
    if (mt.majortype != MEDIATYPE_Audio || mt.subtype != MEDIASUBTYPE_PCM || mt.formattype != FORMAT_WaveFormatEx ||
        !mt.pbFormat || mt.cbFormat < sizeof(WAVEFORMATEX))
        return VFW_E_TYPE_NOT_ACCEPTED;
    const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(mt.pbFormat);
    if (wfx->wFormatTag != WAVE_FORMAT_PCM || wfx->wBitsPerSample != 16 || wfx->nChannels < 1 ||
        wfx->nChannels > 2 || wfx->nSamplesPerSec < 4000 || wfx->nSamplesPerSec > 384000)
        return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

// Offers no types of its own; the other side has to propose one for CheckPinType to judge.
HRESULT AudioRenderer::GetPinType(PinBase*, int, AM_MEDIA_TYPE*) { return VFW_S_NO_MORE_ITEMS; }

HRESULT AudioRenderer::ConnectPin(PinBase* pin, IPin*) {
    // Reads the format without checks, relying on the type having passed CheckPinType.
    const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(pin->MediaType().pbFormat);
    sampleRate_ = static_cast<int>(wfx->nSamplesPerSec);
    channels_ = wfx->nChannels;
    return S_OK;
}

// ---- state -----------------------------------------------------------------------

void AudioRenderer::SetOutputFactory(OutputFactory factory) {
    std::lock_guard lock(factoryMutex);
    Factory() = std::move(factory);
}

// Callers hold renderMutex_. Speed is changed by opening the device at a scaled sample rate: 48000
// Hz at rate 1.5 opens at 72000.
void AudioRenderer::OpenDevice(double rate) {
    if (device_) device_->Close();
    deviceRate_ = rate;
    const char* env = std::getenv("VANTARO_AUDIO_DEVICE");
    std::string name = !deviceName_.empty() ? deviceName_ : env && *env ? env : "default";
    // An existing output object is reused for a reopening; only OnStart discards it.
    if (!device_) device_ = MakeOutput(name);
    nullOutput_ = !device_ || !device_->Open(name, static_cast<unsigned>(std::lround(sampleRate_ * rate)),
                                             static_cast<unsigned>(channels_));
    hasDevice_ = !nullOutput_;
}

void AudioRenderer::RetryLostDevice(double rate) {
    auto now = std::chrono::steady_clock::now();
    if (now - lastTry_ < kDeviceRetry) return;
    // Stamped before the attempt, so a failed one also waits the full interval before the next.
    lastTry_ = now;
    OpenDevice(rate);
    if (nullOutput_) return;
    deviceLost_ = false;
    NotifyEvent(EC_DEVICE_LOST, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)), 0);
}

HRESULT AudioRenderer::OnStart() {
    std::lock_guard lock(renderMutex_);
    deviceLost_ = false;
    device_.reset();  // made again, so that a new factory takes effect
    if (RenderedInput()->IsConnected()) OpenDevice(1.0);
    return S_OK;
}

void AudioRenderer::OnInactive() {
    std::lock_guard lock(renderMutex_);  // the streaming call has returned (it sees the stop)
    // Closes the device but leaves hasDevice_ as it was, so HasDevice still answers for the run
    // that ended.
    if (device_) device_->Close();
}

// ---- streaming ---------------------------------------------------------------------

void AudioRenderer::ApplyGain(std::vector<std::int16_t>& samples) const {
    LONG volume = volume_;
    LONG balance = balance_;
    if (volume == 0 && (balance == 0 || channels_ == 1)) return;
    double master = Gain(volume);
    // Balance only turns down the side it moves away from: 2000 gives the left channel a gain of
    // 0.1 and leaves the right at the master gain.
    double left = master * (channels_ == 2 && balance > 0 ? Gain(-balance) : 1.0);
    double right = master * (channels_ == 2 && balance < 0 ? Gain(balance) : 1.0);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double gain = channels_ == 1 || i % 2 == 0 ? left : right;
        // The setters keep both gains at 1 or below, so the rounded value still fits 16 bits.
        samples[i] = static_cast<std::int16_t>(std::lround(samples[i] * gain));
    }
}

std::optional<REFERENCE_TIME> AudioRenderer::DueTime(InputPinBase*, const MediaSample& sample) {
    if (!sample.HasTime()) return std::nullopt;
    const REFERENCE_TIME due = sample.Start() - (nullOutput_ ? 0 : kDeviceLead);
    // Rounds down to a multiple of the batch, also below zero, where % yields a negative
    // remainder. With a device, a start of 5000000 is due at 3500000 and becomes 3200000; a start
    // of 0 gives -1500000 and becomes -1600000.
    return due - (due % kBatch + kBatch) % kBatch;
}

HRESULT AudioRenderer::Render(InputPinBase* pin, const SamplePtr& sample, bool) {
    std::lock_guard lock(renderMutex_);
    // Stopped or flushed while this sample waited: the device may be closed or dropped.
    if (State() == State_Stopped) return VFW_E_WRONG_STATE;
    if (pin->IsFlushing()) return S_FALSE;
    const bool timed = sample->HasTime();
    double rate = pin->SegmentRate();
    if (deviceLost_) RetryLostDevice(rate);
    // The device runs at a fixed sample rate, so a new segment rate needs it opened again.
    if (!nullOutput_ && rate != deviceRate_) OpenDevice(rate);

    std::size_t frames = sample->GetSize() / (2 * static_cast<std::size_t>(channels_));
    // Gain is applied to a copy, so the sample's own buffer stays unchanged. Bytes beyond the last
    // whole frame are left out.
    std::vector<std::int16_t> pcm(frames * static_cast<std::size_t>(channels_));
    std::memcpy(pcm.data(), sample->GetPointer(), pcm.size() * sizeof(std::int16_t));
    ApplyGain(pcm);

    if (!nullOutput_) {
        auto abort = [&] { return State() == State_Stopped || pin->IsFlushing(); };
        if (!device_->Write(pcm.data(), frames, abort)) {
            // Write returns false both for an abort and for a failed device; asking the test again
            // tells them apart, so that a stop or flush is not reported as a loss.
            if (abort()) return pin->IsFlushing() ? S_FALSE : VFW_E_WRONG_STATE;
            // The device went away: say so once and carry on with the null output.
            device_->Close();
            nullOutput_ = true;
            hasDevice_ = false;
            deviceLost_ = true;
            lastTry_ = std::chrono::steady_clock::now();
            NotifyEvent(EC_DEVICE_LOST, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)), 1);
        } else if (timed && sample->Stop() > sample->Start()) {
            double streamPerFrame = static_cast<double>(kSecond) / (sampleRate_ * rate);
            // The end of this block is heard once the delay has run out, so the sound heard now
            // lies that much earlier. At 48000 Hz and rate 1, 4800 waiting frames are 1000000
            // units, or 100 ms. At rate 2 each frame lasts half as long on the device, and the
            // division by rate allows for that.
            REFERENCE_TIME heard = sample->Stop() - static_cast<REFERENCE_TIME>(device_->Delay() * streamPerFrame);
            // Sample times count from the start of the run; adding StartTime makes them reference
            // times, as the clock expects.
            clock_.Steer(StartTime() + heard);
        }
    }
    // Runs with the null output too, and under renderMutex_, so a hook must not call
    // SetCaptureHook.
    if (hook_) hook_(pcm.data(), frames, channels_);
    return S_OK;
}

void AudioRenderer::OnFlushed() {
    std::lock_guard lock(renderMutex_);
    if (device_ && !nullOutput_) device_->Drop();
}

}  // namespace vantaro
