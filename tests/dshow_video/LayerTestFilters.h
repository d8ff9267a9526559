// Filters for feeding and watching layer sources: a source that sends given packets
// of one media type when it starts, and a sink that keeps every ARGB32 picture it
// gets. Also the types and packets the tests send.
#pragma once

#include "platform/dshow/base/FilterBase.h"
#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/base/MediaType.h"

#include <condition_variable>
#include <optional>
#include <string>
#include <vector>

namespace vantaro::test {

struct Packet {
    std::vector<BYTE> bytes;
    std::optional<REFERENCE_TIME> time;  // start
    std::optional<REFERENCE_TIME> stop;  // none: one frame after the start
};

// "Output", offering `type`; sends the packets on the way from stopped to paused.
class PacketSource : public FilterBase {
public:
    PacketSource(const AM_MEDIA_TYPE& type, std::vector<Packet> packets);
    ~PacketSource() override;
    HRESULT CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) override;
    HRESULT GetPinType(PinBase* pin, int index, AM_MEDIA_TYPE* mt) override;

protected:
    HRESULT OnActive() override;

private:
    AM_MEDIA_TYPE type_{};
    std::vector<Packet> packets_;
    OutputPinBase* output_ = nullptr;
};

// "Input", taking ARGB32 layers; keeps every sample.
class LayerSink : public FilterBase {
public:
    LayerSink();
    ~LayerSink() override;
    HRESULT CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) override;
    HRESULT ReceiveSample(InputPinBase* pin, const SamplePtr& sample) override;
    bool WaitForSamples(std::size_t count);
    std::vector<SamplePtr> Samples() const;
    int Width() const;
    int Height() const;

private:
    InputPinBase* input_ = nullptr;
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<SamplePtr> samples_;
};

// The straight-alpha pixel (0xAARRGGBB) of an ARGB32 sample at x, y.
std::uint32_t PixelAt(const MediaSample& sample, int width, int x, int y);

// The DVD sub-picture units of the fixture and their times.
std::vector<Packet> FixtureSubpictures();
AM_MEDIA_TYPE SubpictureType(int width, int height);  // free with FreeMediaType
AM_MEDIA_TYPE CaptionType();

// A 0x00YYCrCb palette entry for an RGB colour (BT.601, video range).
DWORD YCrCbOf(int r, int g, int b);

// Caption byte pairs with the odd parity of line 21.
std::vector<BYTE> CaptionPairs(const std::vector<std::pair<int, int>>& pairs);
// RCL, ENM, a row-15 preamble, `text`, EOC: a pop-on caption that shows at the EOC.
std::vector<std::pair<int, int>> PopOnCaption(const std::string& text);
inline const std::pair<int, int> kEraseDisplayed{0x14, 0x2C};

}  // namespace vantaro::test
