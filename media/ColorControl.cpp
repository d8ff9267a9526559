/*
 * Keeps a cached copy of the colour values and exchanges it with the overlay mixer as one whole
 * record. A setter checks and stores its value, then UpdateColorControls sends the cache; a getter
 * lets GetColorControls overwrite the cache, then returns its field. Both reach the overlay
 * through MixerPin, which finds nothing unless Live holds, and the cache then stands as it is.
 * FDefault is kept apart from the cache: only the constructor and ReadDefault write it, and
 * RestoreDefault copies it back.
 */
#include "ColorControl.h"

#include "DSVideoWindowEx2.h"
#include "FilterGraph.h"
#include "FilterList.h"

#include "platform/dshow/interfaces/Uuids.h"

namespace vantaro {

namespace {

// The seven low bits, one for each control: 1 + 2 + 4 + 8 + 16 + 32 + 64 = 127.
constexpr DWORD DDCOLOR_ALL = 0x7F;  // brightness .. colour enable

// The built-in defaults leave the picture as it is.
constexpr LONG kBrightness = kBrightnessLimits.neutral;
constexpr LONG kContrast = kContrastLimits.neutral;
constexpr LONG kHue = kHueLimits.neutral;
constexpr LONG kSaturation = kSaturationLimits.neutral;
constexpr LONG kSharpness = kSharpnessLimits.neutral;
constexpr LONG kGamma = kGammaLimits.neutral;

}  // namespace

// Fills both the default record and the cache without touching the overlay, so the owner needs no
// graph yet.
TColorControl::TColorControl(TDSVideoWindowEx2* AOwner) : FOwner(AOwner) {
    FDefault.dwSize = sizeof(DDCOLORCONTROL);
    FDefault.dwFlags = DDCOLOR_ALL;
    FDefault.lBrightness = kBrightness;
    FDefault.lContrast = kContrast;
    FDefault.lHue = kHue;
    FDefault.lSaturation = kSaturation;
    FDefault.lSharpness = kSharpness;
    FDefault.lGamma = kGamma;
    FDefault.lColorEnable = 1;
    FDefault.dwReserved1 = 0;
    SetBuiltInDefaults();
}

// Const because GetColorControls falls back on it from const getters; it writes only the mutable
// cache and leaves FDefault alone.
void TColorControl::SetBuiltInDefaults() const {
    FBrightness = kBrightness;
    FContrast = kContrast;
    FHue = kHue;
    FSaturation = kSaturation;
    FSharpness = kSharpness;
    FGamma = kGamma;
    FUtilColor = true;
}

bool TColorControl::Live() const {
    // A graph that is active in the form designer does not count as live, so design-time edits are
    // only stored.
    if (!FOwner || FOwner->ComponentState().Contains(csDesigning)) return false;
    TFilterGraph* graph = FOwner->FilterGraph();
    return graph && graph->Active();
}

// Searches the graph anew on each call and keeps no pointer, so a graph that was rebuilt in
// between is not addressed through an old pin.
ComPtr<IMixerPinConfig2> TColorControl::MixerPin() const {
    if (!Live()) return {};
    ComPtr<IFilterGraph> graph;
    FOwner->FilterGraph()->QueryInterface(IFilterGraph::iid, graph.PutVoid());
    if (!graph) return {};
    TFilterList filters(graph.Get());
    ComPtr<IBaseFilter> mixer;
    for (int i = 0; i < filters.Count(); ++i) {
        CLSID classId{};
        // A filter that cannot name its class is passed over, not treated as a failure of the
        // search.
        if (FAILED(filters[i]->GetClassID(&classId))) continue;
        // No break after a match: with two mixers in the graph, the later one in the list wins.
        if (classId == CLSID_OverlayMixer || classId == CLSID_OverlayMixer2) mixer = filters[i];
    }
    if (!mixer) return {};

    ComPtr<IEnumPins> pins;
    if (FAILED(mixer->EnumPins(pins.Put())) || !pins) return {};
    ComPtr<IPin> pin;
    ULONG fetched = 0;
    while (pins->Next(1, pin.Put(), &fetched) == S_OK && fetched == 1 && pin) {
        PIN_DIRECTION direction = PINDIR_INPUT;
        // Unlike an output pin, which is skipped, a pin that cannot tell its direction ends the
        // search with no result.
        if (FAILED(pin->QueryDirection(&direction))) return {};
        if (direction != PINDIR_INPUT) continue;
        // Only the first input pin counts, even when a later one could answer.
        ComPtr<IMixerPinConfig2> config;
        if (FAILED(pin->QueryInterface(IMixerPinConfig2::iid, config.PutVoid()))) return {};
        return config;
    }
    return {};
}

void TColorControl::ReadDefault() {
    ComPtr<IMixerPinConfig2> config = MixerPin();
    if (!config) return;
    // Read into a local record, so a failed call leaves the previous default whole. The size field
    // has to be set before the call, as the structure's convention asks.
    DDCOLORCONTROL record{};
    record.dwSize = sizeof(DDCOLORCONTROL);
    if (SUCCEEDED(config->GetOverlaySurfaceColorControls(&record))) FDefault = record;
}

// Changing one control also sends the other six as they were last cached; the overlay is not read
// first.
void TColorControl::UpdateColorControls() {
    ComPtr<IMixerPinConfig2> config = MixerPin();
    if (!config) return;
    DDCOLORCONTROL record{};
    record.dwSize = sizeof(DDCOLORCONTROL);
    record.dwFlags = DDCOLOR_ALL;  // all seven, whatever the overlay supports
    record.lBrightness = FBrightness;
    record.lContrast = FContrast;
    record.lHue = FHue;
    record.lSaturation = FSaturation;
    record.lSharpness = FSharpness;
    record.lGamma = FGamma;
    record.lColorEnable = FUtilColor ? 1 : 0;
    record.dwReserved1 = 0;
    // After a refusal the cache still holds the new values, until a later live read replaces them
    // with the overlay's.
    config->SetOverlaySurfaceColorControls(&record);
}

// Has three outcomes: without a mixer pin the cache stays, a failed read resets it, and a
// successful read replaces all seven values.
void TColorControl::GetColorControls() const {
    ComPtr<IMixerPinConfig2> config = MixerPin();
    if (!config) return;
    DDCOLORCONTROL record{};
    record.dwSize = sizeof(DDCOLORCONTROL);
    if (FAILED(config->GetOverlaySurfaceColorControls(&record))) {
        // These are the constants, not FDefault, even if ReadDefault has stored something else
        // there.
        SetBuiltInDefaults();
        return;
    }
    FBrightness = record.lBrightness;
    FContrast = record.lContrast;
    FHue = record.lHue;
    FSaturation = record.lSaturation;
    FSharpness = record.lSharpness;
    FGamma = record.lGamma;
    FUtilColor = record.lColorEnable != 0;
}

// Leaves FDefault as it is, so it can be repeated. When not live, only the cache changes.
void TColorControl::RestoreDefault() {
    FBrightness = FDefault.lBrightness;
    FContrast = FDefault.lContrast;
    FHue = FDefault.lHue;
    FSaturation = FDefault.lSaturation;
    FSharpness = FDefault.lSharpness;
    FGamma = FDefault.lGamma;
    FUtilColor = FDefault.lColorEnable != 0;
    if (Live()) UpdateColorControls();
}

// ---- properties -------------------------------------------------------------------

int TColorControl::GetBrightness() const {
    // Refreshes all seven values, not just this one; the other getters work the same way.
    if (Live()) GetColorControls();
    return FBrightness;
}

int TColorControl::GetContrast() const {
    if (Live()) GetColorControls();
    return FContrast;
}

int TColorControl::GetHue() const {
    if (Live()) GetColorControls();
    return FHue;
}

int TColorControl::GetSaturation() const {
    if (Live()) GetColorControls();
    return FSaturation;
}

int TColorControl::GetSharpness() const {
    if (Live()) GetColorControls();
    return FSharpness;
}

int TColorControl::GetGamma() const {
    if (Live()) GetColorControls();
    return FGamma;
}

bool TColorControl::GetUtilColor() const {
    if (Live()) GetColorControls();
    return FUtilColor;
}

void TColorControl::SetBrightness(int Value) {
    // Apply comes before the assignment: when it raises, neither the cache nor the overlay has
    // been touched. The other ranged setters rely on the same order.
    FBrightness = BrightnessRange.Apply(Value);
    if (Live()) UpdateColorControls();
}

void TColorControl::SetContrast(int Value) {
    FContrast = ContrastRange.Apply(Value);
    if (Live()) UpdateColorControls();
}

void TColorControl::SetHue(int Value) {
    FHue = HueRange.Apply(Value);
    if (Live()) UpdateColorControls();
}

void TColorControl::SetSaturation(int Value) {
    FSaturation = SaturationRange.Apply(Value);
    if (Live()) UpdateColorControls();
}

void TColorControl::SetSharpness(int Value) {
    FSharpness = SharpnessRange.Apply(Value);
    if (Live()) UpdateColorControls();
}

void TColorControl::SetGamma(int Value) {
    FGamma = GammaRange.Apply(Value);
    if (Live()) UpdateColorControls();
}

void TColorControl::SetUtilColor(bool Value) {
    // A bool has no range to check, so this setter cannot be turned down before it stores.
    FUtilColor = Value;
    if (Live()) UpdateColorControls();
}

}  // namespace vantaro
