/*
 * Supplies the video side of a device source: the formats on offer, the one chosen, and the step
 * from captured packet to sample. Probe fills formats_ and selects the first entry; MatchType may
 * later move chosen_ and interval_, and CurrentType, OpenOptions and Fill read that pair.
 * OpenOptions and Fill index formats_ without a check, relying on the base to refuse activation
 * until Probe has succeeded.
 */
#include "platform/dshow/filters/devices/VideoCaptureSource.h"

#include "platform/dshow/filters/devices/V4l2Formats.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/Uuids.h"

extern "C" {
#include <libavcodec/codec_par.h>
#include <libavcodec/packet.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libavutil/rational.h>
}

#include <algorithm>
#include <cstring>
#include <string>

namespace vantaro {

namespace {

constexpr REFERENCE_TIME kSecond = 10'000'000;
// A screen can be read at any rate; these bound what is asked of it.
constexpr REFERENCE_TIME kFastestScreen = kSecond / 120;
constexpr REFERENCE_TIME kSlowestScreen = kSecond;

// "num/den" frames per second for a frame interval.
std::string FrameRate(REFERENCE_TIME interval) {
    // Keeps the rate as an exact fraction instead of rounding it: 400,000 gives "25/1" and 333,333
    // gives "10000000/333333". The interval must be positive.
    int num = 0, den = 0;
    av_reduce(&num, &den, kSecond, interval, 1 << 30);
    return std::to_string(num) + "/" + std::to_string(den);
}

}  // namespace

VideoCaptureSource::VideoCaptureSource() : CaptureSourceBase(CLSID_VideoCaptureSource, u"Capture", 2) {}

HRESULT VideoCaptureSource::Probe(const DevicePath& path) {
    // Opening tells whether the device is there and free, and what it gives now.
    std::unique_ptr<DeviceInput> input;
    DeviceInput::Options options;
    if (path.driver == "x11grab") options["framerate"] = FrameRate(kSecond / 30);
    HRESULT hr = DeviceInput::Open(path, options, &input);
    if (FAILED(hr)) return hr;
    const AVCodecParameters& stream = input->Stream();
    // A camera is asked for its full list. If that comes back empty, the format of the stream just
    // opened becomes the only entry, provided it is a raw picture of known layout and size.
    if (path.driver == "video4linux2") formats_ = V4l2Formats(path.name);
    if (formats_.empty()) {
        if (stream.codec_type != AVMEDIA_TYPE_VIDEO || stream.width <= 0 || stream.height <= 0 ||
            !av_pix_fmt_desc_get(static_cast<AVPixelFormat>(stream.format)))
            return VFW_E_NO_CAPTURE_HARDWARE;  // only compressed pictures, or none
        VideoCaptureFormat format;
        format.pixelFormat = stream.format;
        format.width = stream.width;
        format.height = stream.height;
        if (path.driver == "x11grab") {
            // Intervals run opposite to rates, so the fastest rate gives the minimum: 10,000,000 /
            // 120 = 83,333 units.
            format.minInterval = kFastestScreen;
            format.maxInterval = kSlowestScreen;
            format.defaultInterval = kSecond / 30;
        } else {
            const int num = input->FrameRateNum(), den = input->FrameRateDen();
            // The rate is frames per second, so the fraction is inverted: 30000/1001 gives
            // 10,000,000 * 1001 / 30000 = 333,666. A rate the device does not state counts as 30
            // fps.
            format.defaultInterval = num > 0 && den > 0 ? kSecond * den / num : kSecond / 30;
            // Equal bounds pin the rate, so MatchType refuses any other interval.
            format.minInterval = format.maxInterval = format.defaultInterval;
        }
        formats_.push_back(format);
    }
    chosen_ = 0;
    interval_ = formats_[0].defaultInterval;
    return S_OK;
}

HRESULT VideoCaptureSource::Capability(int index, AM_MEDIA_TYPE* mt, BYTE* caps) const {
    if (index < 0 || index >= CapabilityCount()) return E_INVALIDARG;
    const VideoCaptureFormat& f = formats_[static_cast<std::size_t>(index)];
    HRESULT hr = MakeVideoCaptureType(f, f.defaultInterval, mt);
    if (FAILED(hr)) return hr;
    VIDEO_STREAM_CONFIG_CAPS c;
    c.guid = mt->formattype;
    // No cropping or scaling is offered, so every size is the picture's own.
    c.InputSize = c.MinCroppingSize = c.MaxCroppingSize = c.MinOutputSize = c.MaxOutputSize = SIZE{f.width, f.height};
    c.MinFrameInterval = f.minInterval;
    c.MaxFrameInterval = f.maxInterval;
    const std::size_t bits = VideoCaptureImageSize(f) * 8;
    // The longest interval gives the lowest bit rate, hence the crossed names. YUYV at 640x480 is
    // 4,915,200 bits a picture, about 147 million a second at 30 fps. The cap keeps large, fast
    // formats within a LONG.
    c.MinBitsPerSecond = static_cast<LONG>(std::min<long long>(bits * kSecond / f.maxInterval, 0x7FFFFFFF));
    c.MaxBitsPerSecond = static_cast<LONG>(std::min<long long>(bits * kSecond / f.minInterval, 0x7FFFFFFF));
    // The caller's buffer must hold the whole structure; copying bytes asks no alignment of it.
    std::memcpy(caps, &c, sizeof(c));
    return S_OK;
}

HRESULT VideoCaptureSource::CurrentType(AM_MEDIA_TYPE* mt) const {
    if (formats_.empty()) return VFW_E_NOT_CONNECTED;
    return MakeVideoCaptureType(formats_[chosen_], interval_, mt);
}

HRESULT VideoCaptureSource::MatchType(const AM_MEDIA_TYPE& mt, bool take) {
    auto choice = ReadVideoCaptureType(mt);
    if (!choice) return VFW_E_INVALIDMEDIATYPE;
    for (std::size_t i = 0; i < formats_.size(); ++i) {
        const VideoCaptureFormat& f = formats_[i];
        if (f.pixelFormat != choice->pixelFormat || f.width != choice->width || f.height != choice->height) continue;
        // A type that names no interval takes the entry's default.
        const REFERENCE_TIME interval = choice->interval ? choice->interval : f.defaultInterval;
        // The first entry of this layout and size decides, and nothing is rounded: where both
        // bounds are 333,333, a request for 333,334 is refused.
        if (interval < f.minInterval || interval > f.maxInterval) return VFW_E_INVALIDMEDIATYPE;
        // With take false nothing changes, which ChooseType relies on to test a type before
        // committing to it.
        if (take) {
            chosen_ = i;
            interval_ = interval;
        }
        return S_OK;
    }
    return VFW_E_INVALIDMEDIATYPE;
}

bool VideoCaptureSource::SameLayout(const AM_MEDIA_TYPE& a, const AM_MEDIA_TYPE& b) const {
    // A type that cannot be read, on either side, makes the answer false.
    auto x = ReadVideoCaptureType(a), y = ReadVideoCaptureType(b);
    return x && y && a.subtype == b.subtype && x->pixelFormat == y->pixelFormat && x->width == y->width &&
           x->height == y->height;
}

DeviceInput::Options VideoCaptureSource::OpenOptions() const {
    const VideoCaptureFormat& f = formats_[chosen_];
    DeviceInput::Options options{{"framerate", FrameRate(interval_)}};
    // Other drivers are told only the rate, so they must go on delivering the size Probe recorded;
    // Fill drops anything else.
    if (Path().driver == "video4linux2") {
        if (const char* name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(f.pixelFormat)))
            options["input_format"] = name;
        options["video_size"] = std::to_string(f.width) + "x" + std::to_string(f.height);
    }
    return options;
}

bool VideoCaptureSource::Fill(const void* data, MediaSample& sample, REFERENCE_TIME* duration) {
    const auto* packet = static_cast<const AVPacket*>(data);
    const VideoCaptureFormat& f = formats_[chosen_];
    const std::size_t size = VideoCaptureImageSize(f);
    // A picture of another size than agreed (the screen was resized) is not shown.
    if (size == 0 || static_cast<std::size_t>(packet->size) != size) return false;
    *duration = interval_;
    // The sample shares the packet's memory: the renderer reads the picture in place.
    std::shared_ptr<AVPacket> held(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
    // The extra reference keeps the data alive after ReadStep frees its own packet. If it cannot
    // be had, the bytes are copied so the picture is still delivered.
    if (!held || av_packet_ref(held.get(), packet) < 0) {
        sample.Assign(packet->data, size);
        return true;
    }
    SharedPlanes planes;
    planes.pixelFormat = f.pixelFormat;
    planes.width = f.width;
    planes.height = f.height;
    uint8_t* pointers[4] = {};
    // Only computes plane addresses and strides inside the packet; no pixels move. The alignment
    // of 1 must match VideoCaptureImageSize. For NV12 at 640x480 the second plane starts at byte
    // 307,200.
    av_image_fill_arrays(pointers, planes.strides, held->data, static_cast<AVPixelFormat>(f.pixelFormat), f.width,
                         f.height, 1);
    for (int i = 0; i < 4; ++i) planes.data[i] = pointers[i];
    planes.owner = held;
    // The callback holds its own reference to the packet, so it can still write out the contiguous
    // picture after planes is gone.
    sample.SharePlanes(size, planes, [held, size](BYTE* out) { std::memcpy(out, held->data, size); });
    return true;
}

}  // namespace vantaro
