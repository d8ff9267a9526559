/*
 * Supplies the pins and media types that let hand-built graphs connect without real media.
 * Constructors create the pins; when a connection is tried, GetPinType offers a type for an output
 * and CheckPinType decides whether a pin takes it. The source, renderer and caption decoder share
 * one rule, accepting whatever ReadVideoFormat can read, and the offers come from one RGB32
 * builder. The mixing renderer also records its owner and placement for tests to inspect, and the
 * refusing mixer turns down one pin direction before the real mixer's check is reached.
 */
#include "VideoTestFilters.h"

#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/base/OutputPinBase.h"
#include "platform/dshow/base/PinBase.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/dshow/filters/picture/VideoFormat.h"

#include <memory>

namespace vantaro::test {
namespace {

// Overwrites whatever `mt` held, so the caller should pass one that owns no format block. On
// success the block allocated here goes out with the type; if allocation fails, the type is left
// without its video ids.
HRESULT MakeRgbType(int width, int height, AM_MEDIA_TYPE* mt) {
    *mt = AM_MEDIA_TYPE{};
    auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(AllocFormatBuffer(*mt, sizeof(VIDEOINFOHEADER)));
    if (!vih) return E_OUTOFMEMORY;
    mt->majortype = MEDIATYPE_Video;
    mt->subtype = MEDIASUBTYPE_RGB32;
    mt->formattype = FORMAT_VideoInfo;
    mt->bFixedSizeSamples = TRUE;
    *vih = VIDEOINFOHEADER{};
    vih->rcSource = RECT{0, 0, width, height};
    vih->rcTarget = vih->rcSource;
    vih->bmiHeader.biWidth = width;
    // A negative height marks the rows as top-down. The image size below uses the positive height:
    // 64 by 48 gives 64 * 48 * 4 = 12288 bytes.
    vih->bmiHeader.biHeight = -height;
    vih->bmiHeader.biBitCount = 32;
    vih->bmiHeader.biSizeImage = static_cast<DWORD>(width * height * 4);
    return S_OK;
}

HRESULT AcceptRawVideo(const AM_MEDIA_TYPE& mt) { return ReadVideoFormat(mt) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED; }

}  // namespace

// ---- TestVideoSource ------------------------------------------------------------

TestVideoSource::TestVideoSource(int width, int height)
    : FilterBase(kTestSourceClass), width_(width), height_(height) {
    AddPin(std::make_unique<OutputPinBase>(this, u"Output", 1));
}

TestVideoSource::~TestVideoSource() = default;

HRESULT TestVideoSource::CheckPinType(PinBase*, const AM_MEDIA_TYPE& mt) { return AcceptRawVideo(mt); }

HRESULT TestVideoSource::GetPinType(PinBase*, int index, AM_MEDIA_TYPE* mt) {
    // There is just one type, at index 0. The end of the list is a success code, so a caller has
    // to compare against it; FAILED() would not notice it.
    if (index != 0) return VFW_S_NO_MORE_ITEMS;
    return MakeRgbType(width_, height_, mt);
}

// ---- TestMixingRenderer -----------------------------------------------------------

TestMixingRenderer::TestMixingRenderer(int inputs) : FilterBase(CLSID_VideoMixingRenderer) {
    // The pin number is a single character counted up from '0', so names are digits only for up to
    // ten inputs.
    for (int i = 0; i < inputs; ++i)
        AddPin(std::make_unique<InputPinBase>(this, u"VMR Input" + std::u16string(1, static_cast<char16_t>(u'0' + i))));
}

TestMixingRenderer::~TestMixingRenderer() = default;

void* TestMixingRenderer::QueryOther(REFIID riid) {
    // The cast picks out the IVideoWindow part of the object. It is needed because the result
    // travels as void*, and the address of another base would lead to the wrong method table.
    return IVideoWindow::Implements(riid) ? static_cast<IVideoWindow*>(this) : nullptr;
}

HRESULT TestMixingRenderer::CheckPinType(PinBase*, const AM_MEDIA_TYPE& mt) { return AcceptRawVideo(mt); }

HRESULT TestMixingRenderer::put_Owner(OAHWND Owner) {
    owner = Owner;
    return S_OK;
}

HRESULT TestMixingRenderer::SetWindowPosition(LONG Left, LONG Top, LONG Width, LONG Height) {
    // Turns origin and size into edges: left 10 with width 182 is stored as right 192. The counter
    // lets tests tell "never placed" from "placed at zero".
    position = RECT{Left, Top, Left + Width, Top + Height};
    ++placements;
    return S_OK;
}

// ---- TestCaptionDecoder -----------------------------------------------------------

TestCaptionDecoder::TestCaptionDecoder(const CLSID& clsid) : FilterBase(clsid) {
    AddPin(std::make_unique<InputPinBase>(this, u"Input"));
    AddPin(std::make_unique<OutputPinBase>(this, u"Output", 1));
}

TestCaptionDecoder::~TestCaptionDecoder() = default;

HRESULT TestCaptionDecoder::CheckPinType(PinBase*, const AM_MEDIA_TYPE& mt) { return AcceptRawVideo(mt); }

HRESULT TestCaptionDecoder::GetPinType(PinBase* pin, int index, AM_MEDIA_TYPE* mt) {
    // Only the output offers a type; the input waits for what the upstream pin proposes.
    if (pin->Direction() != PINDIR_OUTPUT || index != 0) return VFW_S_NO_MORE_ITEMS;
    // The size is fixed and does not follow the input; it equals the 64 by 48 that the tests give
    // their sources.
    return MakeRgbType(64, 48, mt);
}

// ---- RefusingMixer ----------------------------------------------------------------

HRESULT RefusingMixer::CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) {
    // Refusing at the type check makes the connection itself fail, after the mixer was created and
    // has joined the graph. Pins of the other direction keep the real mixer's rules.
    if (pin->Direction() == refused_) return VFW_E_TYPE_NOT_ACCEPTED;
    return OverlayMixer::CheckPinType(pin, mt);
}

}  // namespace vantaro::test
