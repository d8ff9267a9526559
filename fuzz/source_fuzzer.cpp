// The file source on memory input: open the bytes as a media file; when that
// works, check every stream's codec header with a decoder and stream the whole
// file out of every pin into sinks that take anything, as a graph would.
// Any input must end in a clean failure or a clean end of every stream.
#include "platform/com/ComObject.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/base/FilterBase.h"
#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/filters/decoders/DecoderSession.h"
#include "platform/dshow/filters/source/FFmpegSource.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

using namespace vantaro;

namespace {

const CLSID kSinkId = MakeGuid("{7E57F022-0000-4000-8000-000000000001}");

class MemoryBytes : public ByteSource {
public:
    MemoryBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::ptrdiff_t Read(std::uint8_t* buffer, std::size_t size) override {
        std::size_t n = std::min(size, size_ - at_);
        std::memcpy(buffer, data_ + at_, n);
        at_ += n;
        return static_cast<std::ptrdiff_t>(n);
    }
    bool Seek(std::int64_t offset) override {
        if (offset < 0 || static_cast<std::uint64_t>(offset) > size_) return false;
        at_ = static_cast<std::size_t>(offset);
        return true;
    }
    std::int64_t Size() override { return static_cast<std::int64_t>(size_); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Takes every sample and counts the ends of stream.
class Sink : public FilterBase {
public:
    Sink() : FilterBase(kSinkId) { AddPin(std::make_unique<InputPinBase>(this, u"Input")); }
    HRESULT CheckPinType(PinBase*, const AM_MEDIA_TYPE&) override { return S_OK; }
    HRESULT ReceiveSample(InputPinBase*, const SamplePtr&) override { return S_OK; }
    HRESULT ReceiveEndOfStream(InputPinBase*) override {
        std::lock_guard lock(mutex_);
        ended_ = true;
        changed_.notify_all();
        return S_OK;
    }
    bool WaitForEnd(std::chrono::seconds limit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return ended_; });
    }
    ComPtr<IPin> Input() {
        ComPtr<IEnumPins> pins;
        EnumPins(pins.Put());
        ComPtr<IPin> input;
        pins->Next(1, input.Put(), nullptr);
        return input;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ended_ = false;
};

void CheckHeaders(IPin* out) {
    ComPtr<IEnumMediaTypes> types;
    if (FAILED(out->EnumMediaTypes(types.Put()))) return;
    AM_MEDIA_TYPE* mt = nullptr;
    while (types->Next(1, &mt, nullptr) == S_OK) {
        if (mt->formattype == FORMAT_CodecParameters && mt->cbFormat >= sizeof(CODEC_FORMAT))
            DecoderSession::CheckHeader(*reinterpret_cast<const CODEC_FORMAT*>(mt->pbFormat));
        DeleteMediaType(mt);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto source = MakeFilter<FFmpegSource>();
    HRESULT hr = source->LoadFrom(std::make_unique<MemoryBytes>(data, size), u"fuzz input");
    if (FAILED(hr)) {
        if (!*KnownErrorText(hr)) std::abort();  // every failure has its sentence
        return 0;
    }
    std::vector<ComPtr<Sink>> sinks;
    std::vector<ComPtr<IPin>> outputs;
    ComPtr<IEnumPins> pins;
    source->EnumPins(pins.Put());
    for (ComPtr<IPin> pin; pins->Next(1, pin.Put(), nullptr) == S_OK;) {
        CheckHeaders(pin.Get());
        auto sink = MakeFilter<Sink>();
        if (FAILED(pin->Connect(sink->Input().Get(), nullptr))) std::abort();  // the source's own type must connect
        sinks.push_back(sink);
        outputs.push_back(pin);
    }
    for (auto& sink : sinks) sink->Run(0);
    if (FAILED(source->Run(0))) std::abort();
    for (auto& sink : sinks)
        if (!sink->WaitForEnd(std::chrono::seconds(20))) std::abort();  // a stream that never ends: a hang
    source->Stop();
    for (auto& sink : sinks) sink->Stop();
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        outputs[i]->Disconnect();
        sinks[i]->Input()->Disconnect();
    }
    return 0;
}
