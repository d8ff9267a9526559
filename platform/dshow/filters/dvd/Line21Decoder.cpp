#include "platform/dshow/filters/dvd/Line21Decoder.h"

#include "platform/dshow/filters/picture/PictureLayers.h"
#include "platform/dshow/filters/subtitles/AssCanvas.h"
#include "platform/dshow/filters/picture/PictureLimit.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/base/OutputPinBase.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <cstring>

namespace vantaro {

namespace {

constexpr std::size_t kQueue = 4;
constexpr long long kForever = 24LL * 3600 * 1000;  // an event's length in ms: until replaced

bool IsCaptionType(const AM_MEDIA_TYPE& mt) {
    return mt.majortype == MEDIATYPE_AUXLine21Data && mt.subtype == MEDIASUBTYPE_Line21_BytePair;
}

// The text part of an event line "ReadOrder,Layer,Style,Name,MarginL,MarginR,MarginV,Effect,Text".
std::string TextOf(const char* line) {
    // "3,0,Default,,0,0,0,,Hi, Bob" gives "Hi, Bob": the search stops after the eighth comma, so
    // commas in the text survive. A line with fewer than eight gives an empty string.
    std::string s = line ? line : "";
    std::size_t at = 0;
    for (int commas = 0; commas < 8; ++commas) {
        at = s.find(',', at);
        if (at == std::string::npos) return "";
        ++at;
    }
    return s.substr(at);
}

}  // namespace

struct Line21Decoder::State {
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AssCanvas ass;
    std::string shown;  // the text on screen now
    ~State() {
        av_packet_free(&packet);
        avcodec_free_context(&codec);
    }
};

Line21Decoder::Line21Decoder(const CLSID& clsid) : TransformBase(clsid, kQueue) {}

Line21Decoder::~Line21Decoder() = default;

HRESULT Line21Decoder::CheckInputType(const AM_MEDIA_TYPE& mt) {
    return IsCaptionType(mt) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT Line21Decoder::CheckOutputType(OutputPinBase*, const AM_MEDIA_TYPE& mt) {
    return IsLayerType(mt, width_, height_) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT Line21Decoder::GetOutputType(OutputPinBase*, int index, AM_MEDIA_TYPE* mt) {
    if (index != 0) return VFW_S_NO_MORE_ITEMS;
    return MakeLayerType(width_, height_, mt);
}

HRESULT Line21Decoder::SetInputType(const AM_MEDIA_TYPE& mt) {
    width_ = 720;
    height_ = 480;
    // 720 × 480 stays unless the format gives a usable size. A negative biHeight marks a top-down
    // picture, so -480 counts as 480 lines.
    if (mt.formattype == FORMAT_VideoInfo && mt.pbFormat && mt.cbFormat >= sizeof(VIDEOINFOHEADER)) {
        const BITMAPINFOHEADER& bmi = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat)->bmiHeader;
        const LONG h = bmi.biHeight < 0 ? -bmi.biHeight : bmi.biHeight;
        if (bmi.biWidth > 0 && h > 0 && !PictureTooLarge(bmi.biWidth, h)) {
            width_ = bmi.biWidth;
            height_ = h;
        }
    }

    auto state = std::make_unique<State>();
    const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_EIA_608);
    if (!decoder) return VFW_E_NO_DECOMPRESSOR;
    state->codec = avcodec_alloc_context3(decoder);
    state->packet = av_packet_alloc();
    if (!state->codec || !state->packet) return E_OUTOFMEMORY;
    // Ticks of 100 ns, the unit of REFERENCE_TIME, so that ProcessSample can put a sample's start
    // into pts unconverted.
    state->codec->pkt_timebase = AVRational{1, 10000000};
    AVDictionary* options = nullptr;
    // Makes the decoder give out text as it is received and not wait for a caption to be complete.
    av_dict_set(&options, "real_time", "1", 0);
    int ret = avcodec_open2(state->codec, decoder, &options);
    av_dict_free(&options);
    if (ret < 0) return VFW_E_NO_DECOMPRESSOR;

    if (!state->ass.Open(width_, height_, "monospace")) return E_OUTOFMEMORY;
    // Has to follow avcodec_open2, which is what fills subtitle_header; the styles in it reach the
    // track before any event does.
    if (state->codec->subtitle_header && state->codec->subtitle_header_size > 0)
        ass_process_codec_private(state->ass.Track(), reinterpret_cast<char*>(state->codec->subtitle_header),
                                  state->codec->subtitle_header_size);
    state_ = std::move(state);
    return S_OK;
}

void Line21Decoder::ClearInputType() { state_.reset(); }

HRESULT Line21Decoder::ProcessSample(const SamplePtr& sample) {
    // An odd last byte falls away: 5 bytes make 2 pairs, and so 6 packet bytes.
    const std::size_t pairs = sample->GetSize() / 2;
    if (!pairs || pairs > 4096) return S_OK;  // a picture carries a few pairs, never thousands
    // The decoder reads caption triplets: valid, field 1, then the pair.
    AVPacket* packet = state_->packet;
    av_packet_unref(packet);
    if (av_new_packet(packet, static_cast<int>(pairs * 3)) < 0) return E_OUTOFMEMORY;
    const BYTE* in = sample->GetPointer();
    for (std::size_t i = 0; i < pairs; ++i) {
        packet->data[i * 3] = 0xFC;
        packet->data[i * 3 + 1] = in[i * 2];
        packet->data[i * 3 + 2] = in[i * 2 + 1];
    }
    REFERENCE_TIME start = 0, stop = 0;
    if (sample->GetTime(&start, &stop)) packet->pts = packet->dts = start;
    AVSubtitle subtitle{};
    int got = 0;
    if (avcodec_decode_subtitle2(state_->codec, &subtitle, &got, packet) < 0 || !got) return S_OK;
    std::string text;
    for (unsigned i = 0; i < subtitle.num_rects; ++i)
        if (subtitle.rects[i]->ass) text += TextOf(subtitle.rects[i]->ass);
    avsubtitle_free(&subtitle);
    if (text == state_->shown) return S_OK;
    state_->shown = text;
    return Send(text, sample);
}

HRESULT Line21Decoder::Send(const std::string& text, const SamplePtr& cause) {
    if (!Output()->IsConnected()) return S_OK;
    auto sample = std::make_shared<MediaSample>();
    sample->SetSize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);  // transparent
    if (!text.empty()) {
        // The previous event lasts kForever, so left in place it would be drawn along with the new
        // one; flushing also lets ReadOrder 0 be used again.
        ass_flush_events(state_->ass.Track());
        const std::string line = "0,0,Default,,0,0,0,," + text;
        ass_process_chunk(state_->ass.Track(), const_cast<char*>(line.c_str()), static_cast<int>(line.size()), 0,
                          kForever);
        // The event is placed at 0 and drawn at 0; the real time goes on the sample instead.
        state_->ass.Draw(0, reinterpret_cast<std::uint32_t*>(sample->GetPointer()), width_, height_);
    }
    REFERENCE_TIME start = 0, stop = 0;
    if (cause && cause->GetTime(&start, &stop)) sample->SetTime(start, kLayerUntilReplaced);
    sample->SetSyncPoint(true);
    HRESULT hr = Output()->Deliver(std::move(sample));
    return FAILED(hr) ? hr : S_OK;
}

void Line21Decoder::Flush() {
    avcodec_flush_buffers(state_->codec);
    // Without this, a caption after the flush that equals the last one would be taken as already
    // on screen and not be sent.
    state_->shown.clear();
}

}  // namespace vantaro
