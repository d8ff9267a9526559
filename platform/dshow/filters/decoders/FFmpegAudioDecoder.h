// The audio decoder: compressed audio from our source in, PCM out.
//
// Input: MEDIATYPE_Audio / MEDIASUBTYPE_CodecPacket / FORMAT_CodecParameters.
// Output: MEDIASUBTYPE_PCM, WAVEFORMATEX, signed 16-bit interleaved samples at
// the stream's sample rate, mono for mono streams and stereo for everything
// else (more channels are mixed down). Should the stream's rate or layout
// change in mid-stream, the output keeps its format (the library converts). A
// sample carrying a new input type (another coding, as when a DVD changes audio
// tracks) opens a decoder for it from that sample on.
// Blocks that end before the segment start are dropped; damaged packets are
// skipped.
#pragma once

#include "platform/dshow/base/FilterBase.h"

#include <memory>
#include <vector>

namespace vantaro {

class FFmpegAudioDecoder : public FilterBase {
public:
    FFmpegAudioDecoder();
    ~FFmpegAudioDecoder() override;

    HRESULT CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) override;
    HRESULT GetPinType(PinBase* pin, int index, AM_MEDIA_TYPE* mt) override;
    HRESULT ConnectPin(PinBase* pin, IPin* peer) override;
    void DisconnectPin(PinBase* pin) override;
    HRESULT ReceiveSample(InputPinBase* pin, const SamplePtr& sample) override;
    HRESULT ReceiveEndOfStream(InputPinBase* pin) override;
    HRESULT ReceiveEndFlush(InputPinBase* pin) override;

protected:
    HRESULT OnActive() override;
    void OnInactive() override;

private:
    struct Codec;

    HRESULT DeliverFrame();
    // A codec for the input format in format_. Needs codecMutex_ when running.
    HRESULT OpenCodec();

    InputPinBase* input_ = nullptr;
    OutputPinBase* output_ = nullptr;
    std::vector<BYTE> format_;  // CODEC_FORMAT and extradata of the input
    int sampleRate_ = 0;        // of the output
    int channels_ = 0;
    std::mutex codecMutex_;
    std::unique_ptr<Codec> codec_;
};

}  // namespace vantaro
