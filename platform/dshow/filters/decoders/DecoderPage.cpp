/*
 * Describes a decoder filter as read-only text, worked out from the media types of its connected
 * pins. Each reader fetches the input pin's type afresh, views its format block as a CODEC_FORMAT
 * and writes a line, or "not connected" when there is none. A reader returns S_OK in either case,
 * so a missing connection shows as text and not as an error.
 */
#include "platform/dshow/filters/decoders/DecoderPage.h"

#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/filters/decoders/DecodingThreads.h"
#include "platform/dshow/filters/picture/VideoFormat.h"
#include "platform/dshow/interfaces/FilterInterfaces.h"
#include "platform/dshow/interfaces/Uuids.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixdesc.h>
}

#include <optional>

namespace vantaro {

namespace {

using Kind = PropertyField::Kind;

// The connection type of one of the filter's pins, freed when it goes.
struct PinType {
    AM_MEDIA_TYPE mt{};
    bool connected = false;
    // If the filter, the pin or its connection is missing, connected stays false and the type is
    // neither read nor freed.
    PinType(IUnknown* object, const char16_t* name) {
        ComPtr<IBaseFilter> filter;
        ComPtr<IPin> pin;
        if (SUCCEEDED(QueryInterfaceAs(object, filter.Put())) && SUCCEEDED(filter->FindPin(name, pin.Put())))
            connected = SUCCEEDED(pin->ConnectionMediaType(&mt));
    }
    ~PinType() { if (connected) FreeMediaType(mt); }
    PinType(const PinType&) = delete;
    PinType& operator=(const PinType&) = delete;

    // The pointer leads into mt's format block, so it must not outlive this PinType. Both the
    // format type and the size are checked before the cast.
    const CODEC_FORMAT* Codec() const {
        if (!connected || mt.formattype != FORMAT_CodecParameters || mt.cbFormat < sizeof(CODEC_FORMAT)) return nullptr;
        return reinterpret_cast<const CODEC_FORMAT*>(mt.pbFormat);
    }
};

// FFmpeg's name lookups return null for values they do not know, and appending a null pointer to a
// string is undefined.
const char* OrUnknown(const char* name) { return name ? name : "unknown"; }

std::string ColourText(int matrix, int range, int primaries, int transfer) {
    return std::string("matrix ") + OrUnknown(av_color_space_name(static_cast<AVColorSpace>(matrix))) + ", " +
           OrUnknown(av_color_range_name(static_cast<AVColorRange>(range))) + " range, primaries " +
           OrUnknown(av_color_primaries_name(static_cast<AVColorPrimaries>(primaries))) + ", transfer " +
           OrUnknown(av_color_transfer_name(static_cast<AVColorTransferCharacteristic>(transfer)));
}

HRESULT ReadCodec(IUnknown* object, PropertyValue* value) {
    PinType input(object, u"Input");
    const CODEC_FORMAT* f = input.Codec();
    value->text = f ? avcodec_get_name(static_cast<AVCodecID>(f->codecId)) : "not connected";
    return S_OK;
}

HRESULT ReadThreads(IUnknown* object, PropertyValue* value) {
    PinType input(object, u"Input");
    const CODEC_FORMAT* f = input.Codec();
    // A mediaKind of 1 marks sound, which has a fixed thread count; for other kinds the count is
    // asked for on each read.
    value->text = !f ? "not connected" : std::to_string(f->mediaKind == 1 ? kAudioDecodingThreads : VideoDecodingThreads());
    return S_OK;
}

HRESULT ReadColours(IUnknown* object, PropertyValue* value) {
    PinType input(object, u"Input");
    const CODEC_FORMAT* f = input.Codec();
    if (!f) {
        value->text = "not connected";
    } else if (f->mediaKind == 1) {
        value->text = "none (sound)";
    } else if (PinType output(object, u"Output"); std::optional<VideoFormat> picture =
                                                    output.connected ? ReadVideoFormat(output.mt) : std::nullopt) {
        // A connected output whose format can be read takes precedence, since it describes the
        // pictures actually agreed on with the next filter.
        const VideoColour& c = picture->colour;
        value->text = ColourText(c.matrix, c.range, c.primaries, c.transfer);
    } else {
        // Reached when the output is unconnected or its type is not a readable video format; the
        // values then come from the input's codec parameters, and the prefix marks that.
        value->text = "as the stream says: " + ColourText(f->colorMatrix, f->colorRange, f->colorPrimaries, f->colorTransfer);
    }
    return S_OK;
}

}  // namespace

DecoderPage::DecoderPage()
    : PropertyPageBase(u"Decoder", {{{"Codec", Kind::Text, 0, 0, true}, ReadCodec, {}},
                                    {{"Threads", Kind::Text, 0, 0, true}, ReadThreads, {}},
                                    {{"Colours", Kind::Text, 0, 0, true}, ReadColours, {}}}) {}

// Goes by class ID, not by pins, so an unconnected decoder is accepted too.
bool DecoderPage::Accepts(IUnknown* object) {
    ComPtr<IBaseFilter> filter;
    CLSID clsid{};
    if (FAILED(QueryInterfaceAs(object, filter.Put())) || FAILED(filter->GetClassID(&clsid))) return false;
    return clsid == CLSID_FFmpegVideoDecoder || clsid == CLSID_FFmpegAudioDecoder;
}

}  // namespace vantaro
