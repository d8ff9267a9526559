// The sound input source (CLSID_AudioCaptureSource): an ALSA capture device or
// the PulseAudio default source, as a live source (CaptureSourceBase.h) with one
// output pin "Capture" of 16-bit PCM (WAVEFORMATEX).
//
// One capability: 1 or 2 channels at 8000..48000 Hz, chosen with
// IAMStreamConfig::SetFormat; 48000 Hz stereo unless chosen otherwise. A sample
// is one block as the device gives it, stamped with the time it began.
#pragma once

#include "platform/dshow/filters/devices/CaptureSourceBase.h"

namespace vantaro {

class AudioCaptureSource : public CaptureSourceBase {
public:
    AudioCaptureSource();

    int CapabilityCount() const override { return HasDevice() ? 1 : 0; }
    int CapabilitySize() const override { return sizeof(AUDIO_STREAM_CONFIG_CAPS); }
    HRESULT Capability(int index, AM_MEDIA_TYPE* mt, BYTE* caps) const override;
    HRESULT CurrentType(AM_MEDIA_TYPE* mt) const override;

protected:
    bool Accepts(const DevicePath& path) const override { return path.IsAudio(); }
    HRESULT Probe(const DevicePath& path) override;
    DeviceInput::Options OpenOptions() const override;
    bool Fill(const void* packet, MediaSample& sample, REFERENCE_TIME* duration) override;
    REFERENCE_TIME CaptureLead(REFERENCE_TIME duration) const override { return duration; }
    HRESULT MatchType(const AM_MEDIA_TYPE& mt, bool take) override;
    bool SameLayout(const AM_MEDIA_TYPE& a, const AM_MEDIA_TYPE& b) const override;

private:
    DeviceInput::Options Options(unsigned rate, unsigned channels) const;

    unsigned rate_ = 48000;
    unsigned channels_ = 2;
};

}  // namespace vantaro
