#include "LayerTestFilters.h"

#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/base/OutputPinBase.h"
#include "platform/dshow/filters/picture/PictureLayers.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace vantaro::test {

namespace {
const CLSID kPacketSourceClass = MakeGuid("{5C0A7E11-0000-4000-8000-00000000B001}");
const CLSID kLayerSinkClass = MakeGuid("{5C0A7E11-0000-4000-8000-00000000B002}");
constexpr int kDvdSubtitleCodec = 94208;  // the decoding library's id of the DVD sub-title codec
// In 100 ns units: 1001/30000 s, about 33.37 ms.
constexpr REFERENCE_TIME kFrame = 333667;
std::string FixturePath(const std::string& name) { return std::string(VANTARO_FIXTURE_DIR) + "/" + name; }
}  // namespace

PacketSource::PacketSource(const AM_MEDIA_TYPE& type, std::vector<Packet> packets)
    : FilterBase(kPacketSourceClass), packets_(std::move(packets)) {
    // A copy of its own, released in the destructor, so the caller may free its type right after
    // construction.
    CopyMediaType(&type_, &type);
    auto out = std::make_unique<OutputPinBase>(this, u"Output", 64);
    output_ = out.get();
    AddPin(std::move(out));
}

PacketSource::~PacketSource() {
    FreeMediaType(type_);
}

HRESULT PacketSource::CheckPinType(PinBase*, const AM_MEDIA_TYPE& mt) {
    return MediaTypeMatches(mt, type_) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT PacketSource::GetPinType(PinBase*, int index, AM_MEDIA_TYPE* mt) {
    // This is a success code, so a caller has to compare with S_OK to know that it got a type.
    if (index != 0) return VFW_S_NO_MORE_ITEMS;
    return CopyMediaType(mt, &type_);
}

// The packets are not used up: each activation sends the whole list again, in order.
HRESULT PacketSource::OnActive() {
    for (const Packet& p : packets_) {
        auto sample = std::make_shared<MediaSample>();
        sample->Assign(p.bytes.data(), p.bytes.size());
        // Start 0 without a stop gives 0 to 333667. A packet without a start leaves the sample
        // untimed, even if it has a stop.
        if (p.time) sample->SetTime(*p.time, p.stop.value_or(*p.time + kFrame));
        sample->SetSyncPoint(true);
        output_->Deliver(std::move(sample));
    }
    return S_OK;
}

LayerSink::LayerSink() : FilterBase(kLayerSinkClass) {
    auto in = std::make_unique<InputPinBase>(this, u"Input");
    input_ = in.get();
    AddPin(std::move(in));
}

LayerSink::~LayerSink() = default;

HRESULT LayerSink::CheckPinType(PinBase*, const AM_MEDIA_TYPE& mt) {
    return ReadLayerFormat(mt) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT LayerSink::ReceiveSample(InputPinBase*, const SamplePtr& sample) {
    std::lock_guard lock(mutex_);
    samples_.push_back(sample);
    arrived_.notify_all();
    return S_OK;
}

bool LayerSink::WaitForSamples(std::size_t count) {
    std::unique_lock lock(mutex_);
    // The count covers all samples since construction, so ones that came before the call satisfy
    // it at once. False means ten seconds passed with too few.
    return arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return samples_.size() >= count; });
}

// Returns a copy of the list, so the caller can walk it without the lock while more samples
// arrive.
std::vector<SamplePtr> LayerSink::Samples() const {
    std::lock_guard lock(mutex_);
    return samples_;
}

// Call only once the input is connected: CheckPinType lets in just the types ReadLayerFormat can
// read, and the result is dereferenced unchecked.
int LayerSink::Width() const { return ReadLayerFormat(input_->MediaType())->width; }
int LayerSink::Height() const { return ReadLayerFormat(input_->MediaType())->height; }

// Rows are packed, top row first: with width 720, the pixel at (10, 2) starts at byte (2 × 720 +
// 10) × 4 = 5800. Nothing checks the bounds.
std::uint32_t PixelAt(const MediaSample& sample, int width, int x, int y) {
    std::uint32_t p = 0;
    std::memcpy(&p, sample.GetPointer() + (static_cast<std::size_t>(y) * width + x) * 4, 4);
    return p;
}

std::vector<Packet> FixtureSubpictures() {
    std::ifstream data(FixturePath("subpicture/sub.spu"), std::ios::binary);
    std::vector<BYTE> bytes((std::istreambuf_iterator<char>(data)), std::istreambuf_iterator<char>());
    std::ifstream times(FixturePath("subpicture/sub.txt"));
    std::vector<Packet> packets;
    std::size_t at = 0;
    double seconds = 0;
    // Units and times are paired by position, and the shorter list ends the loop. A fixture that
    // cannot be opened gives an empty result.
    while (at + 2 <= bytes.size() && times >> seconds) {
        // Big-endian, and the size counts its own two bytes: 01 2C is a unit of 300 bytes, with
        // the next one at `at` + 300.
        const std::size_t size = (static_cast<std::size_t>(bytes[at]) << 8) | bytes[at + 1];
        // A size of 0 would never move `at` forward, and one past the end would read beyond the
        // buffer.
        if (size < 4 || at + size > bytes.size()) break;
        packets.push_back(Packet{std::vector<BYTE>(bytes.begin() + at, bytes.begin() + at + size),
                                 static_cast<REFERENCE_TIME>(std::llround(seconds * 1e7))});
        at += size;
    }
    return packets;
}

AM_MEDIA_TYPE SubpictureType(int width, int height) {
    AM_MEDIA_TYPE mt{};
    mt.majortype = MEDIATYPE_Video;
    mt.subtype = MEDIASUBTYPE_CodecPacket;
    mt.formattype = FORMAT_CodecParameters;
    auto* f = reinterpret_cast<CODEC_FORMAT*>(AllocFormatBuffer(mt, sizeof(CODEC_FORMAT)));
    *f = CODEC_FORMAT{};
    f->codecId = kDvdSubtitleCodec;
    f->mediaKind = 3;
    f->width = width;
    f->height = height;
    return mt;
}

// No format block is allocated, so unlike SubpictureType there is nothing to free.
AM_MEDIA_TYPE CaptionType() {
    AM_MEDIA_TYPE mt{};
    mt.majortype = MEDIATYPE_AUXLine21Data;
    mt.subtype = MEDIASUBTYPE_Line21_BytePair;
    return mt;
}

// Cr sits in the middle byte, above Cb. (0, 220, 0) gives Y 127, Cr 47, Cb 64, so 0x7F2F40.
DWORD YCrCbOf(int r, int g, int b) {
    const double y = 16 + 0.256788 * r + 0.504129 * g + 0.097906 * b;
    const double cb = 128 - 0.148223 * r - 0.290993 * g + 0.439216 * b;
    const double cr = 128 + 0.439216 * r - 0.367788 * g - 0.071427 * b;
    auto q = [](double v) { return static_cast<DWORD>(std::clamp(std::lround(v), 0L, 255L)); };
    return (q(y) << 16) | (q(cr) << 8) | q(cb);
}

std::vector<BYTE> CaptionPairs(const std::vector<std::pair<int, int>>& pairs) {
    auto odd = [](int b) {
        b &= 0x7F;
        // The top bit makes the number of ones odd: 0x14 has two and becomes 0x94, 0x20 has one
        // and stays, 0 becomes 0x80.
        return static_cast<BYTE>(__builtin_popcount(static_cast<unsigned>(b)) % 2 ? b : b | 0x80);
    };
    std::vector<BYTE> bytes;
    for (auto [a, b] : pairs) {
        bytes.push_back(odd(a));
        bytes.push_back(odd(b));
    }
    return bytes;
}

std::vector<std::pair<int, int>> PopOnCaption(const std::string& text) {
    std::vector<std::pair<int, int>> pairs{{0x14, 0x20}, {0x14, 0x2E}, {0x14, 0x60}};
    // Two characters to a pair; an odd length is filled up with 0, so "ABC" gives (A, B) and (C,
    // 0).
    for (std::size_t i = 0; i < text.size(); i += 2)
        pairs.emplace_back(text[i], i + 1 < text.size() ? text[i + 1] : 0);
    pairs.emplace_back(0x14, 0x2F);
    return pairs;
}

}  // namespace vantaro::test
