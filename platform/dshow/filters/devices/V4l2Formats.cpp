/*
 * Lists a video device's uncompressed formats by walking three nested V4L2 enumerations: pixel
 * formats, frame sizes for each, and frame intervals for each size. Each walk raises index until
 * the ioctl fails, which is its normal end. A layout and size that pass the filters become one
 * entry with an interval range, in the order the driver reports them.
 */
#include "platform/dshow/filters/devices/V4l2Formats.h"

#include "platform/dshow/filters/picture/VideoFormat.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vantaro {

namespace {

constexpr REFERENCE_TIME kSecond = 10'000'000;

// AV_PIX_FMT_NONE makes the caller skip the format. A pair must agree in memory byte order, not in
// name: V4L2's XBGR32 stores blue first, hence BGR0.
int PixelFormatOf(unsigned fourcc) {
    switch (fourcc) {
        case V4L2_PIX_FMT_YUYV: return AV_PIX_FMT_YUYV422;
        case V4L2_PIX_FMT_UYVY: return AV_PIX_FMT_UYVY422;
        case V4L2_PIX_FMT_YUV420: return AV_PIX_FMT_YUV420P;
        case V4L2_PIX_FMT_NV12: return AV_PIX_FMT_NV12;
        case V4L2_PIX_FMT_RGB24: return AV_PIX_FMT_RGB24;
        case V4L2_PIX_FMT_BGR24: return AV_PIX_FMT_BGR24;
        case V4L2_PIX_FMT_GREY: return AV_PIX_FMT_GRAY8;
        case V4L2_PIX_FMT_XBGR32: return AV_PIX_FMT_BGR0;
        default: return AV_PIX_FMT_NONE;
    }
}

// A signal can interrupt an ioctl; without the retry, an enumeration would take EINTR for the end
// of its list and lose formats.
int Ask(int fd, unsigned long request, void* arg) {
    int r;
    do r = ioctl(fd, request, arg);
    while (r < 0 && errno == EINTR);
    return r;
}

// Turns a fraction of a second into 100-ns units: 1/30 becomes 10,000,000 * 1 / 30 = 333,333.
// Multiplying first keeps the precision, and a zero denominator gives 0 instead of a division by
// zero.
REFERENCE_TIME Interval(const v4l2_fract& f) {
    return f.denominator ? static_cast<REFERENCE_TIME>(kSecond * static_cast<long long>(f.numerator) / f.denominator) : 0;
}

// The interval range of one size; 30 fps within it as the default.
void AddIntervals(int fd, unsigned fourcc, unsigned width, unsigned height, VideoCaptureFormat* format) {
    v4l2_frmivalenum ival{};
    ival.pixel_format = fourcc;
    ival.width = width;
    ival.height = height;
    REFERENCE_TIME lo = 0, hi = 0;
    for (; Ask(fd, VIDIOC_ENUM_FRAMEINTERVALS, &ival) == 0; ++ival.index) {
        REFERENCE_TIME a, b;
        if (ival.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
            a = b = Interval(ival.discrete);
        } else {
            a = Interval(ival.stepwise.min);
            b = Interval(ival.stepwise.max);
        }
        if (a <= 0) continue;
        // Zero means not set yet; without that test it would win every min. Discrete rates of 30
        // and 15 fps end as lo 333,333 and hi 666,666.
        lo = lo ? std::min(lo, a) : a;
        hi = std::max(hi, b);
        // A stepwise or continuous answer describes the whole range in one entry, so there is
        // nothing further to ask.
        if (ival.type != V4L2_FRMIVAL_TYPE_DISCRETE) break;
    }
    // With no usable answer, 30 fps is assumed, so the bounds are not left at zero for code that
    // divides by them.
    if (!lo) lo = hi = kSecond / 30;
    format->minInterval = lo;
    format->maxInterval = hi;
    // A camera fixed at 15 fps has lo = hi = 666,666, so the wanted 333,333 is raised to 666,666.
    format->defaultInterval = std::clamp<REFERENCE_TIME>(kSecond / 30, lo, hi);
}

}  // namespace

std::vector<VideoCaptureFormat> V4l2Formats(const std::string& device) {
    std::vector<VideoCaptureFormat> formats;
    const int fd = open(device.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return formats;
    v4l2_fmtdesc desc{};
    desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    for (; Ask(fd, VIDIOC_ENUM_FMT, &desc) == 0; ++desc.index) {
        const int pixelFormat = PixelFormatOf(desc.pixelformat);
        if (pixelFormat == AV_PIX_FMT_NONE || !IsDisplayableLayout(pixelFormat)) continue;
        v4l2_frmsizeenum size{};
        size.pixel_format = desc.pixelformat;
        for (; Ask(fd, VIDIOC_ENUM_FRAMESIZES, &size) == 0; ++size.index) {
            VideoCaptureFormat format;
            format.pixelFormat = pixelFormat;
            // A range of sizes is offered at its largest.
            const bool discrete = size.type == V4L2_FRMSIZE_TYPE_DISCRETE;
            format.width = static_cast<int>(discrete ? size.discrete.width : size.stepwise.max_width);
            format.height = static_cast<int>(discrete ? size.discrete.height : size.stepwise.max_height);
            if (format.width <= 0 || format.height <= 0 || format.width > kMaxVideoSide || format.height > kMaxVideoSide)
                continue;
            AddIntervals(fd, desc.pixelformat, static_cast<unsigned>(format.width),
                         static_cast<unsigned>(format.height), &format);
            formats.push_back(format);
            if (!discrete) break;
        }
    }
    close(fd);
    return formats;
}

}  // namespace vantaro
