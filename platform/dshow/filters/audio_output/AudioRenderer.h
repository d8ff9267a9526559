// The audio renderer: plays PCM on the sound device and offers the graph a
// reference clock that follows the sound heard.
//
// Input: MEDIATYPE_Audio / MEDIASUBTYPE_PCM / WAVEFORMATEX, 16-bit, mono or
// stereo (what our audio decoder gives).
//
// Output goes to the ALSA device chosen through IDeviceSelect ("alsa:<name>", as
// the device enumerator's audio renderer monikers do), else to the one named by
// the environment variable VANTARO_AUDIO_DEVICE ("default" when unset). When that is "null", or no device
// opens, a null output takes the sound at the pace of the clock, so playback
// still runs. With no clock (SetSyncSource(nullptr)) the null output takes
// samples as fast as they come; a real device takes them at its own speed.
//
// IBasicAudio volume (-10000..0) and balance (-10000 left only .. 10000 right
// only) are in hundredths of a decibel and are applied to the samples; at the
// neutral values the samples pass untouched. At a rate other than 1 a device
// plays faster or slower (and higher or lower).
//
// As a renderer (RendererBase.h): pausing holds the first sample (pre-roll;
// GetState answers VFW_S_STATE_INTERMEDIATE until it arrives or the stream ends).
// EC_COMPLETE goes to the graph once the last sample has been played after end of
// stream; its second parameter is this filter (without a reference).
//
// A device that fails while playing (unplugged, its server gone) is reported
// once with EC_DEVICE_LOST (this filter, 1); the sound then goes to the null
// output, so the clock and the video go on. The device is tried again every
// half second; when it opens, EC_DEVICE_LOST (this filter, 0) says so and the
// sound comes back.
#pragma once

#include "platform/dshow/filters/audio_output/AudioClock.h"
#include "platform/dshow/filters/audio_output/SoundOutput.h"
#include "platform/dshow/base/RendererBase.h"
#include "platform/com/PropertyPages.h"
#include "platform/dshow/interfaces/CaptureInterfaces.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <cstdint>
#include <functional>
#include <vector>

namespace vantaro {

class AudioRenderer : public RendererBase,
                      public IBasicAudio,
                      public IReferenceClock,
                      public IDeviceSelect,
                      public ISpecifyPropertyPages {
public:
    // Sees every block as it is played, after volume and balance.
    using CaptureHook = std::function<void(const std::int16_t* samples, std::size_t frames, int channels)>;

    AudioRenderer();
    ~AudioRenderer() override;

    HRESULT QueryInterface(REFIID riid, void** ppv) override { return RendererBase::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return RendererBase::AddRef(); }
    ULONG Release() override { return RendererBase::Release(); }

    // IBasicAudio: E_INVALIDARG outside the ranges.
    HRESULT put_Volume(LONG lVolume) override;
    HRESULT get_Volume(LONG* plVolume) override;
    HRESULT put_Balance(LONG lBalance) override;
    HRESULT get_Balance(LONG* plBalance) override;
    // IReferenceClock
    HRESULT GetTime(REFERENCE_TIME* pTime) override;
    // IDeviceSelect: an ALSA playback device, "alsa:<name>", once, while stopped.
    // E_INVALIDARG for another kind of path; the device is opened to see that it is
    // there and free (DeviceErrors.h gives the codes).
    HRESULT SelectDevice(LPCWSTR devicePath) override;
    // ISpecifyPropertyPages: the audio page (AudioRendererPage.h).
    HRESULT GetPages(CAUUID* pPages) override;

    // For tests: set before running.
    void SetCaptureHook(CaptureHook hook);
    // Whether the last run played on a real device.
    bool HasDevice() const { return hasDevice_.load(); }
    // Makes the sound devices of renderers that start from now on (for tests:
    // a device that fails on purpose). Given the device name; null for the null
    // output. Null factory: the standard one (ALSA; "null" gives the null output).
    using OutputFactory = std::function<std::unique_ptr<SoundOutput>(const std::string& name)>;
    static void SetOutputFactory(OutputFactory factory);

    HRESULT CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) override;
    HRESULT GetPinType(PinBase* pin, int index, AM_MEDIA_TYPE* mt) override;
    HRESULT ConnectPin(PinBase* pin, IPin* peer) override;

protected:
    void* QueryOther(REFIID riid) override;
    HRESULT OnStart() override;
    void OnInactive() override;
    // With a device, a sample is written ahead of its time by what the device buffers;
    // blocks are due a batch at a time, so that one wake-up takes several.
    std::optional<REFERENCE_TIME> DueTime(InputPinBase* pin, const MediaSample& sample) override;
    HRESULT Render(InputPinBase* pin, const SamplePtr& sample, bool prerolled) override;
    void OnFlushed() override;

private:
    void ApplyGain(std::vector<std::int16_t>& samples) const;
    // Opens the device for the stream's rate; the null output when there is none.
    void OpenDevice(double rate);
    // After a loss, tries the device again when it is time to.
    void RetryLostDevice(double rate);

    int sampleRate_ = 0;
    int channels_ = 0;
    std::atomic<LONG> volume_{0};
    std::atomic<LONG> balance_{0};
    std::atomic<bool> hasDevice_{false};

    std::mutex renderMutex_;  // the device and the hook, used by one streaming call at a time
    std::unique_ptr<SoundOutput> device_;
    double deviceRate_ = 1.0;
    std::string deviceName_;                               // chosen through IDeviceSelect; empty: the environment's
    std::atomic<bool> nullOutput_{true};                  // read unlocked for the due time
    bool deviceLost_ = false;                              // failed while playing; retried
    std::chrono::steady_clock::time_point lastTry_{};      // of the lost device
    CaptureHook hook_;
    AudioClock clock_;
};

}  // namespace vantaro
