/*
 * Turns incoming pictures of varying layout and size into YUV 4:2:0 frames of one fixed size and
 * passes them to the encoder session. Open settles size, rate, colour and bit rate, and allocates
 * a single frame that Encode refills for each picture. Time is counted in frame slots of the
 * output rate, and lastPts_ holds the last slot used. A picture that does not reach a later slot
 * is dropped, which also lowers a faster input to the output rate. Finish drains the encoder.
 */
#include "platform/dshow/filters/writers/VideoEncoder.h"

#include "platform/dshow/interfaces/Errors.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/rational.h>
}

#include <algorithm>

namespace vantaro {

namespace {

// Sample times count units of 100 ns, ten million to the second.
constexpr AVRational kReferenceTime{1, 10000000};

// The input type's picture rate; 25 per second when it does not say.
AVRational InputFrameRate(const AM_MEDIA_TYPE& type) {
    // The format block is read only if it is large enough for its header. A frame time of 400000
    // gives 25/1; other values become the nearest fraction with terms up to 100000.
    REFERENCE_TIME perFrame = 0;
    if (type.formattype == FORMAT_VideoInfo && type.cbFormat >= sizeof(VIDEOINFOHEADER))
        perFrame = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat)->AvgTimePerFrame;
    else if (type.formattype == FORMAT_VideoInfo2 && type.cbFormat >= sizeof(VIDEOINFOHEADER2))
        perFrame = reinterpret_cast<const VIDEOINFOHEADER2*>(type.pbFormat)->AvgTimePerFrame;
    if (perFrame <= 0) return AVRational{25, 1};
    return av_d2q(1e7 / static_cast<double>(perFrame), 100000);
}

}  // namespace

VideoEncoder::~VideoEncoder() { av_frame_free(&frame_); }

HRESULT VideoEncoder::Open(const AM_MEDIA_TYPE& type, const WriterSettings& settings, const char* encoder,
                           FileMuxer& muxer, std::string* error) {
    std::optional<VideoFormat> format = ReadVideoFormat(type);
    if (!format) {
        *error = "The video input carries no picture format";
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    format_ = *format;
    const int width = settings.width > 0 ? settings.width : format_.width;
    const int height = settings.height > 0 ? settings.height : format_.height;
    const AVRational rate = settings.frameRateNum > 0
                                ? AVRational{settings.frameRateNum, std::max(1, settings.frameRateDen)}
                                : InputFrameRate(type);
    // Resolved once and written into the encoder context; Encode reads it back from there as the
    // target of the conversion, so the pixels match what the stream declares.
    const VideoColour colour = ResolveColour(VideoColour{2, 0, 2, 2, 0}, width, height, AV_PIX_FMT_YUV420P, false);
    auto configure = [&](AVCodecContext& c, std::string*) {
        c.width = width;
        c.height = height;
        c.pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick is one frame: at 25 per second, time 50 is two seconds.
        c.time_base = av_inv_q(rate);
        c.framerate = rate;
        // A key frame at least about every two seconds, which bounds how far a seek must decode:
        // 50 frames at 25/1, 59 at 30000/1001. For very slow rates the division gives 0, so 1 is
        // the floor.
        c.gop_size = std::max(1, 2 * rate.num / std::max(1, rate.den));
        c.max_b_frames = 0;  // the writer never reorders; every packet can be written as it comes
        // Without a setting, a tenth of a bit per pixel: 1280x720 at 25 per second gives 2304000
        // bits per second.
        c.bit_rate = settings.videoBitRate > 0
                         ? settings.videoBitRate
                         : static_cast<std::int64_t>(0.1 * width * height * av_q2d(rate));
        c.colorspace = static_cast<AVColorSpace>(colour.matrix);
        c.color_range = static_cast<AVColorRange>(colour.range);
        c.color_primaries = static_cast<AVColorPrimaries>(colour.primaries);
        c.color_trc = static_cast<AVColorTransferCharacteristic>(colour.transfer);
        // Keeps the displayed shape when the stored size differs from it. A 16:9 picture stored as
        // 720x576 has pixels of 16*576 : 9*720, reduced to 64:45. The products are 64-bit so that
        // large sizes do not overflow.
        if (format_.aspectX && format_.aspectY)
            av_reduce(&c.sample_aspect_ratio.num, &c.sample_aspect_ratio.den,
                      static_cast<std::int64_t>(format_.aspectX) * height,
                      static_cast<std::int64_t>(format_.aspectY) * width, 1 << 20);
        return true;
    };
    if (HRESULT hr = session_.Open(encoder, configure, muxer, error); FAILED(hr)) return hr;
    frame_ = av_frame_alloc();
    if (!frame_) return E_OUTOFMEMORY;
    frame_->format = AV_PIX_FMT_YUV420P;
    frame_->width = width;
    frame_->height = height;
    if (av_frame_get_buffer(frame_, 0) < 0) return E_OUTOFMEMORY;
    return S_OK;
}

HRESULT VideoEncoder::Encode(const MediaSample& sample, std::string* error) {
    if (!session_.IsOpen()) return E_UNEXPECTED;
    // The input format may change in mid-stream. The encoder keeps its size, and the scaler fits
    // the new pictures to it.
    if (const AM_MEDIA_TYPE* changed = sample.GetMediaType())
        if (std::optional<VideoFormat> format = ReadVideoFormat(*changed)) format_ = *format;
    const AVCodecContext& c = *session_.Context();
    // A sample without a time takes the slot after the last one; the smallest 64-bit value marks
    // that no frame has been written yet, and the count starts at 0.
    std::int64_t pts = lastPts_ == std::numeric_limits<std::int64_t>::min() ? 0 : lastPts_ + 1;
    if (sample.HasTime()) {
        // Pictures that start before the stream's zero time are left out of the file.
        if (sample.Start() < 0) return S_OK;
        pts = av_rescale_q(sample.Start(), kReferenceTime, c.time_base);
    }
    // Encoder times must strictly rise. Input at 50 per second into 25 has starts 0, 200000,
    // 400000 and 600000, which round to slots 0, 1, 1 and 2, so the third picture is dropped.
    if (pts <= lastPts_) return S_OK;
    std::optional<VideoPicture> source = SamplePicture(format_, sample);
    if (!source) return S_OK;  // a short sample carries no picture to write
    // The encoder may still hold a reference to the previous picture's buffer. This call then
    // gives the frame a new buffer, so the plane pointers must be taken after it.
    if (av_frame_make_writable(frame_) < 0) return E_OUTOFMEMORY;
    VideoPicture target;
    target.layout = VideoLayout::Decoded;
    target.pixelFormat = AV_PIX_FMT_YUV420P;
    target.width = c.width;
    target.height = c.height;
    for (int i = 0; i < 3; ++i) {
        target.planes[i] = frame_->data[i];
        target.strides[i] = frame_->linesize[i];
    }
    target.colour = VideoColour{c.colorspace, c.color_range, c.color_primaries, c.color_trc, 0};
    if (!scaler_.Scale(*source, RECT{0, 0, source->width, source->height}, target, RECT{0, 0, c.width, c.height})) {
        *error = "Cannot scale a " + std::to_string(source->width) + "x" + std::to_string(source->height) +
                 " picture to " + std::to_string(c.width) + "x" + std::to_string(c.height);
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    // The slot counts as used only once a picture was scaled for it; the samples skipped above
    // leave lastPts_ alone.
    frame_->pts = pts;
    lastPts_ = pts;
    return session_.Send(frame_, error);
}

HRESULT VideoEncoder::Finish(std::string* error) {
    // A session that never got an encoder context has no frames to drain, so this is not an error.
    if (!session_.IsOpen()) return S_OK;
    return session_.Send(nullptr, error);
}

}  // namespace vantaro
