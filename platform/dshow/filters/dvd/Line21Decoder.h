// The line-21 (closed caption) decoder: caption byte pairs in, the caption as text
// drawn on a picture with alpha out, for a mixer to lay over the video
// (PictureLayers.h). Registered twice, as "Line21 Decoder" (CLSID_Line21Decoder)
// and "Line21 Decoder 2" (CLSID_Line21Decoder2), with the same behaviour.
//
// Pins, in this order: "Input" (MEDIATYPE_AUXLine21Data / MEDIASUBTYPE_Line21_BytePair:
// each sample holds field-1 byte pairs as broadcast, parity bits included, stamped
// with the picture they came with; a FORMAT_VideoInfo block, when there is one,
// gives the video's size) and "Output" (MEDIASUBTYPE_ARGB32 at the video's size,
// 720 × 480 without one).
//
// The bytes go to the decoding library's CEA-608 decoder in its real-time mode: a
// change of what the screen shows (a pop-on caption flipped up, roll-up text, an
// erase) comes out at once as an event of the sub-title text format, which libass
// draws in its own frame with the decoder's style (white monospace text on a black
// box, at the row and column the caption asks for, fontconfig's monospace face).
// Every change goes out as a new picture starting at the time of the pair that made
// it, lasting until the next (stop kLayerUntilReplaced); an erase sends a fully
// transparent one. A flush clears the screen.
#pragma once

#include "platform/dshow/base/TransformBase.h"

#include <memory>
#include <string>

namespace vantaro {

class Line21Decoder : public TransformBase {
public:
    explicit Line21Decoder(const CLSID& clsid);
    ~Line21Decoder() override;

protected:
    HRESULT CheckInputType(const AM_MEDIA_TYPE& mt) override;
    HRESULT CheckOutputType(OutputPinBase* pin, const AM_MEDIA_TYPE& mt) override;
    HRESULT GetOutputType(OutputPinBase* pin, int index, AM_MEDIA_TYPE* mt) override;
    // The decoder and the text renderer open as the input connects and last
    // across runs, so that a graph that cannot show captions fails while built.
    HRESULT SetInputType(const AM_MEDIA_TYPE& mt) override;
    void ClearInputType() override;
    HRESULT ProcessSample(const SamplePtr& sample) override;
    void Flush() override;

private:
    struct State;
    // The screen showing `text` (an event line of the decoder; "" shows nothing).
    HRESULT Send(const std::string& text, const SamplePtr& cause);

    int width_ = 720;
    int height_ = 480;
    std::unique_ptr<State> state_;  // the streaming thread's, under the stream lock
};

}  // namespace vantaro
