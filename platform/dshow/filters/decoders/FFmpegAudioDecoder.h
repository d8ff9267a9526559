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

#include "platform/dshow/base/TransformBase.h"
#include "platform/com/PropertyPages.h"

#include <memory>
#include <vector>

namespace vantaro {

class FFmpegAudioDecoder : public TransformBase, public ISpecifyPropertyPages {
public:
    FFmpegAudioDecoder();
    ~FFmpegAudioDecoder() override;

    HRESULT QueryInterface(REFIID riid, void** ppv) override { return TransformBase::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return TransformBase::AddRef(); }
    ULONG Release() override { return TransformBase::Release(); }
    // ISpecifyPropertyPages: the decoder page (DecoderPage.h).
    HRESULT GetPages(CAUUID* pPages) override;

protected:
    void* QueryOther(REFIID riid) override;
    HRESULT CheckInputType(const AM_MEDIA_TYPE& mt) override;
    HRESULT CheckOutputType(OutputPinBase* pin, const AM_MEDIA_TYPE& mt) override;
    HRESULT GetOutputType(OutputPinBase* pin, int index, AM_MEDIA_TYPE* mt) override;
    HRESULT SetInputType(const AM_MEDIA_TYPE& mt) override;
    void ClearInputType() override;
    HRESULT StartStreaming() override;
    void StopStreaming() override;
    HRESULT ProcessSample(const SamplePtr& sample) override;
    void Drain() override;
    void Flush() override;

private:
    struct Codec;

    HRESULT DeliverFrame();
    // A codec for the input format in format_.
    HRESULT OpenCodec();

    std::vector<BYTE> format_;  // CODEC_FORMAT and extradata of the input
    int sampleRate_ = 0;        // of the output
    int channels_ = 0;
    std::unique_ptr<Codec> codec_;
};

}  // namespace vantaro
