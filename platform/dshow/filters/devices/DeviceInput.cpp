/*
 * Wraps one libavformat device context. Open finds the input driver, opens the device with the
 * caller's options and returns an object that owns the context until its destructor closes it.
 * Next reads packets and folds the library's codes into three answers. An object is only made for
 * a context with at least one stream, which is why the accessors index streams[0] unchecked.
 */
#include "platform/dshow/filters/devices/DeviceInput.h"

#include "platform/dshow/devices/DeviceErrors.h"
#include "platform/dshow/devices/DeviceList.h"
#include "platform/dshow/interfaces/Errors.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace vantaro {

HRESULT DeviceInput::Open(const DevicePath& path, const Options& options, std::unique_ptr<DeviceInput>* input) {
    input->reset();
    if (!RegisterDeviceDrivers()) return VFW_E_NO_CAPTURE_HARDWARE;
    const AVInputFormat* driver = av_find_input_format(path.driver.c_str());
    if (!driver) return VFW_E_NO_CAPTURE_HARDWARE;
    AVDictionary* dict = nullptr;
    for (const auto& [key, value] : options) av_dict_set(&dict, key.c_str(), value.c_str(), 0);
    AVFormatContext* format = avformat_alloc_context();
    if (!format) {
        av_dict_free(&dict);
        return E_OUTOFMEMORY;
    }
    if (path.driver != "x11grab") format->flags |= AVFMT_FLAG_NONBLOCK;
    int ret = avformat_open_input(&format, path.name.c_str(), driver, &dict);  // frees format on failure
    // The library leaves options it did not use in dict, so it is freed on success as well as on
    // failure.
    av_dict_free(&dict);
    if (ret < 0) return DeviceOpenError(ret);
    if (format->nb_streams < 1) {
        avformat_close_input(&format);
        return VFW_E_NO_CAPTURE_HARDWARE;
    }
    input->reset(new DeviceInput(format));
    return S_OK;
}

DeviceInput::~DeviceInput() { avformat_close_input(&format_); }

const AVCodecParameters& DeviceInput::Stream() const { return *format_->streams[0]->codecpar; }

int DeviceInput::FrameRateNum() const {
    const AVStream* s = format_->streams[0];
    // A zero denominator means no average rate is known. FrameRateDen tests the same field, so
    // both halves come from the same fraction.
    return s->avg_frame_rate.den ? s->avg_frame_rate.num : s->r_frame_rate.num;
}

int DeviceInput::FrameRateDen() const {
    const AVStream* s = format_->streams[0];
    return s->avg_frame_rate.den ? s->avg_frame_rate.den : s->r_frame_rate.den;
}

DeviceInput::Read DeviceInput::Next(AVPacket* packet) {
    int ret = av_read_frame(format_, packet);
    if (ret == AVERROR(EAGAIN)) return Read::Again;
    // Any negative code other than EAGAIN, end of file included, counts as a lost device.
    return ret < 0 ? Read::Lost : Read::Packet;
}

}  // namespace vantaro
