/*
 * Describes, negotiates and times 16-bit PCM from a sound input device. The state is one pair,
 * rate_ and channels_: MatchType sets it when told to take a format, and the options for opening
 * the device, the current type and the length of each sample are all worked out from it. Fill
 * therefore relies on the device delivering packets in the format these fields hold.
 */
#include "platform/dshow/filters/devices/AudioCaptureSource.h"

#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/Uuids.h"

extern "C" {
#include <libavcodec/packet.h>
}

#include <cstring>
#include <string>

namespace vantaro {

namespace {

constexpr unsigned kMinRate = 8000;
constexpr unsigned kMaxRate = 48000;

// Builds a type that owns its format block. Stereo at 48000 Hz gives a block align of 4 bytes and
// 192000 bytes per second.
HRESULT MakePcmType(unsigned rate, unsigned channels, AM_MEDIA_TYPE* mt) {
    *mt = AM_MEDIA_TYPE{};
    BYTE* block = AllocFormatBuffer(*mt, sizeof(WAVEFORMATEX));
    if (!block) return E_OUTOFMEMORY;
    mt->majortype = MEDIATYPE_Audio;
    mt->subtype = MEDIASUBTYPE_PCM;
    mt->formattype = FORMAT_WaveFormatEx;
    mt->bFixedSizeSamples = TRUE;
    WAVEFORMATEX wfx;
    wfx.nChannels = static_cast<WORD>(channels);
    wfx.nSamplesPerSec = rate;
    wfx.wBitsPerSample = 16;
    wfx.nBlockAlign = static_cast<WORD>(2 * channels);
    wfx.nAvgBytesPerSec = rate * wfx.nBlockAlign;
    mt->lSampleSize = wfx.nBlockAlign;
    std::memcpy(block, &wfx, sizeof(wfx));
    return S_OK;
}

// Returns null unless the type is PCM with a complete WAVEFORMATEX. The result points into mt's
// own format block, so it is valid only as long as that block.
const WAVEFORMATEX* PcmOf(const AM_MEDIA_TYPE& mt) {
    if (mt.majortype != MEDIATYPE_Audio || mt.subtype != MEDIASUBTYPE_PCM || mt.formattype != FORMAT_WaveFormatEx ||
        mt.cbFormat < sizeof(WAVEFORMATEX) || !mt.pbFormat)
        return nullptr;
    return reinterpret_cast<const WAVEFORMATEX*>(mt.pbFormat);
}

}  // namespace

AudioCaptureSource::AudioCaptureSource() : CaptureSourceBase(CLSID_AudioCaptureSource, u"Capture", 16) {}

DeviceInput::Options AudioCaptureSource::Options(unsigned rate, unsigned channels) const {
    return {{"sample_rate", std::to_string(rate)}, {"channels", std::to_string(channels)}};
}

// Tries the device with the format chosen now; the opened input is dropped on return and only the
// result counts.
HRESULT AudioCaptureSource::Probe(const DevicePath& path) {
    std::unique_ptr<DeviceInput> input;
    return DeviceInput::Open(path, Options(rate_, channels_), &input);
}

DeviceInput::Options AudioCaptureSource::OpenOptions() const { return Options(rate_, channels_); }

HRESULT AudioCaptureSource::Capability(int index, AM_MEDIA_TYPE* mt, BYTE* caps) const {
    if (index != 0 || !HasDevice()) return E_INVALIDARG;
    // The type offered is the upper end of the range, whatever rate_ and channels_ hold;
    // CurrentType reports those.
    HRESULT hr = MakePcmType(kMaxRate, 2, mt);
    if (FAILED(hr)) return hr;
    AUDIO_STREAM_CONFIG_CAPS c;
    c.guid = MEDIATYPE_Audio;
    c.MinimumChannels = 1;
    c.MaximumChannels = 2;
    c.ChannelsGranularity = 1;
    c.MinimumBitsPerSample = c.MaximumBitsPerSample = 16;
    c.BitsPerSampleGranularity = 16;
    c.MinimumSampleFrequency = kMinRate;
    c.MaximumSampleFrequency = kMaxRate;
    c.SampleFrequencyGranularity = 1;
    std::memcpy(caps, &c, sizeof(c));
    return S_OK;
}

HRESULT AudioCaptureSource::CurrentType(AM_MEDIA_TYPE* mt) const {
    if (!HasDevice()) return VFW_E_NOT_CONNECTED;
    return MakePcmType(rate_, channels_, mt);
}

// With take false this only checks; a refused type leaves the chosen format unchanged either way.
HRESULT AudioCaptureSource::MatchType(const AM_MEDIA_TYPE& mt, bool take) {
    const WAVEFORMATEX* wfx = PcmOf(mt);
    if (!wfx || wfx->wBitsPerSample != 16 || wfx->nChannels < 1 || wfx->nChannels > 2 ||
        wfx->nSamplesPerSec < kMinRate || wfx->nSamplesPerSec > kMaxRate)
        return VFW_E_INVALIDMEDIATYPE;
    if (take) {
        rate_ = wfx->nSamplesPerSec;
        channels_ = wfx->nChannels;
    }
    return S_OK;
}

bool AudioCaptureSource::SameLayout(const AM_MEDIA_TYPE& a, const AM_MEDIA_TYPE& b) const {
    const WAVEFORMATEX* x = PcmOf(a);
    const WAVEFORMATEX* y = PcmOf(b);
    return x && y && x->nChannels == y->nChannels && x->nSamplesPerSec == y->nSamplesPerSec &&
           x->wBitsPerSample == y->wBitsPerSample;
}

bool AudioCaptureSource::Fill(const void* data, MediaSample& sample, REFERENCE_TIME* duration) {
    const auto* packet = static_cast<const AVPacket*>(data);
    const std::size_t frameBytes = 2 * channels_;
    // Only whole frames are accepted, one 16-bit value per channel: a stereo packet must be a
    // multiple of 4 bytes.
    if (packet->size <= 0 || static_cast<std::size_t>(packet->size) % frameBytes) return false;
    // The length comes from the frame count in 100 ns units: 3840 bytes of stereo are 960 frames,
    // at 48000 Hz 200000 units or 20 ms. The multiplication comes before the division to keep
    // precision, and needs 64 bits, as 960 × 10'000'000 already exceeds 32.
    sample.Assign(packet->data, static_cast<std::size_t>(packet->size));
    *duration = static_cast<REFERENCE_TIME>(packet->size / frameBytes) * 10'000'000 / rate_;
    return true;
}

}  // namespace vantaro
