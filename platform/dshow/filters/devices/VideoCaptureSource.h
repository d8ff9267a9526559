// The video device source (CLSID_VideoCaptureSource): a Video4Linux2 camera or
// capture card, or an X screen (x11grab), as a live source (CaptureSourceBase.h)
// with one output pin "Capture".
//
// Its media types are the device's raw formats (VideoCaptureFormat.h): for a
// camera each layout and size it offers, for a screen its whole size in RGB32.
// The frame rate is chosen with IAMStreamConfig::SetFormat (AvgTimePerFrame)
// within each capability's MinFrameInterval..MaxFrameInterval; 30 fps unless the
// device cannot keep it. Each sample is one picture, rows without padding.
#pragma once

#include "platform/dshow/filters/devices/CaptureSourceBase.h"
#include "platform/dshow/filters/devices/VideoCaptureFormat.h"

#include <vector>

namespace vantaro {

class VideoCaptureSource : public CaptureSourceBase {
public:
    VideoCaptureSource();

    int CapabilityCount() const override { return static_cast<int>(formats_.size()); }
    int CapabilitySize() const override { return sizeof(VIDEO_STREAM_CONFIG_CAPS); }
    HRESULT Capability(int index, AM_MEDIA_TYPE* mt, BYTE* caps) const override;
    HRESULT CurrentType(AM_MEDIA_TYPE* mt) const override;

protected:
    bool Accepts(const DevicePath& path) const override { return path.IsVideo(); }
    HRESULT Probe(const DevicePath& path) override;
    DeviceInput::Options OpenOptions() const override;
    bool Fill(const void* packet, MediaSample& sample, REFERENCE_TIME* duration) override;
    HRESULT MatchType(const AM_MEDIA_TYPE& mt, bool take) override;
    bool SameLayout(const AM_MEDIA_TYPE& a, const AM_MEDIA_TYPE& b) const override;

private:
    std::vector<VideoCaptureFormat> formats_;
    std::size_t chosen_ = 0;
    REFERENCE_TIME interval_ = 0;
};

}  // namespace vantaro
