/*
 * Builds a page of three fields from reader and writer functions that receive the inspected
 * object. Volume and balance go through IBasicAudio, while the device line is text with no writer,
 * made from the environment variable and the renderer's HasDevice.
 */
#include "platform/dshow/filters/audio_output/AudioRendererPage.h"

#include "platform/dshow/filters/audio_output/AudioRenderer.h"

#include <cstdlib>

namespace vantaro {

namespace {

using Kind = PropertyField::Kind;

// Comes back null when the object lacks the interface. The volume and balance functions use the
// result unchecked and so depend on Accepts having approved the object.
ComPtr<IBasicAudio> AudioOf(IUnknown* object) {
    ComPtr<IBasicAudio> audio;
    QueryInterfaceAs(object, audio.Put());
    return audio;
}

// Named as the renderer names it when it opens the device.
HRESULT ReadDevice(IUnknown* object, PropertyValue* value) {
    const char* env = std::getenv("VANTARO_AUDIO_DEVICE");
    value->text = env && *env ? env : "default";
    // The cast yields null for an object of another class, which then gets the name without the
    // remark.
    if (auto* renderer = dynamic_cast<AudioRenderer*>(object); renderer && !renderer->HasDevice())
        value->text += " (not open: the sound goes to the null output)";
    return S_OK;
}

PropertyPageBase::Field VolumeField() {
    return {{"Volume", Kind::Number, -10000, 0},
            [](IUnknown* object, PropertyValue* value) { return AudioOf(object)->get_Volume(&value->number); },
            [](IUnknown* object, const PropertyValue& value) { return AudioOf(object)->put_Volume(value.number); }};
}

PropertyPageBase::Field BalanceField() {
    return {{"Balance", Kind::Number, -10000, 10000},
            [](IUnknown* object, PropertyValue* value) { return AudioOf(object)->get_Balance(&value->number); },
            [](IUnknown* object, const PropertyValue& value) { return AudioOf(object)->put_Balance(value.number); }};
}

}  // namespace

AudioRendererPage::AudioRendererPage()
    : PropertyPageBase(u"Audio", {{{"Device", Kind::Text, 0, 0, true}, ReadDevice, {}}, VolumeField(),
                                  BalanceField()}) {}

bool AudioRendererPage::Accepts(IUnknown* object) { return AudioOf(object) != nullptr; }

}  // namespace vantaro
