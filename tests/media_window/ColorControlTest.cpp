// The colour controls: their ranges and messages; stored only while the graph is
// inactive; while it is active, written to and read from the first input pin of
// the last overlay mixer in the graph (a scripted stand-in below), with the
// overlay's capabilities; and on a real overlay, what they do to the picture.
#include "WindowTestSupport.h"

#include "platform/dshow/base/FilterBase.h"
#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/vcl/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace vantaro::test {
namespace {

// ---- ranges -----------------------------------------------------------------------

struct Range {
    const char* name;
    // Pointers to members let one loop run the same checks over all six numeric controls.
    void (TColorControl::*setter)(int);
    int (TColorControl::*getter)() const;
    // Both ends are themselves allowed values.
    int low, high;
    // The range as the error message spells it, with dots between thousands, which is why it is
    // not built from low and high.
    const char* bounds;
};

const Range kRanges[] = {
    {"Brightness", &TColorControl::SetBrightness, &TColorControl::GetBrightness, 0, 10000, "0 -> 10.000"},
    {"Contrast", &TColorControl::SetContrast, &TColorControl::GetContrast, 0, 20000, "0 -> 20.000"},
    {"Hue", &TColorControl::SetHue, &TColorControl::GetHue, -180, 180, "-180 -> 180"},
    {"Saturation", &TColorControl::SetSaturation, &TColorControl::GetSaturation, 0, 20000, "0 -> 20.000"},
    {"Sharpness", &TColorControl::SetSharpness, &TColorControl::GetSharpness, 0, 10, "0 -> 10"},
    {"Gamma", &TColorControl::SetGamma, &TColorControl::GetGamma, 1, 500, "1 -> 500"},
};

TEST(ColorControlRanges, BoundsAreAcceptedAndTheValuesBeyondRefusedWithTheirMessage) {
    // No graph is attached, so the setters and getters work on stored values alone.
    TDSVideoWindowEx2 window(nullptr);
    TColorControl& c = *window.ColorControl();
    for (const Range& r : kRanges) {
        // The order matters: high comes last and is therefore the value that must still be there
        // after the refusals below.
        for (int good : {r.low, r.high}) {
            (c.*r.setter)(good);
            EXPECT_EQ((c.*r.getter)(), good) << r.name;
        }
        // The nearest values outside, for example -181 and 181 for Hue.
        for (int bad : {r.low - 1, r.high + 1}) {
            try {
                (c.*r.setter)(bad);
                ADD_FAILURE() << r.name << " accepted " << bad;
            } catch (const Exception& e) {
                // Compared letter for letter, so a change to the wording in the control has to be
                // made here too.
                EXPECT_EQ(e.Message(), "Value " + std::to_string(bad) +
                                           " out of range. Value must bee between " + r.bounds);
            }
            EXPECT_EQ((c.*r.getter)(), r.high) << r.name << " changed by a refused value";
        }
    }
    // The on/off control has no range and so no row in the table.
    c.SetUtilColor(false);
    EXPECT_FALSE(c.GetUtilColor());
}

TEST(ColorControlRanges, BeforeAnyGraphEveryControlIsReportedAndNoOverlay) {
    TDSVideoWindowEx2 window(nullptr);
    TDSVideoWindowEx2Caps& caps = *window.Capabilities();
    EXPECT_FALSE(caps.GetCanOverlay());
    // With no overlay asked yet, each control counts as available. The answers narrow once a
    // default record has been read, as a later test shows.
    EXPECT_TRUE(caps.GetCanControlBrigtness());
    EXPECT_TRUE(caps.GetCanControlContrast());
    EXPECT_TRUE(caps.GetCanControlHue());
    EXPECT_TRUE(caps.GetCanControlSaturation());
    EXPECT_TRUE(caps.GetCanControlSharpness());
    EXPECT_TRUE(caps.GetCanControlGamma());
    EXPECT_TRUE(caps.GetCanControlUtilizedColor());
}

// ---- a scripted overlay mixer -------------------------------------------------------

struct MixerScript {
    // The records received, in order of arrival.
    std::vector<DDCOLORCONTROL> writes;
    DDCOLORCONTROL reported{};
    // A failure code here makes the pin return it and leave the caller's record untouched.
    HRESULT readResult = S_OK;
    int reads = 0;
};

// An input pin that can also answer the mixer's colour settings, recording what it is sent and
// replying from the script.
class ScriptedPin : public InputPinBase, public IMixerPinConfig2 {
public:
    ScriptedPin(FilterBase* filter, std::u16string name, std::shared_ptr<MixerScript> script, bool answers)
        : InputPinBase(filter, std::move(name)), script_(std::move(script)), answers_(answers) {}
    // Both bases declare the three IUnknown methods. Sending them all to InputPinBase gives the
    // object one reference count and one identity, whichever interface is held.
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return InputPinBase::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return InputPinBase::AddRef(); }
    ULONG Release() override { return InputPinBase::Release(); }

    HRESULT SetColorKey(COLORKEY*) override { return E_NOTIMPL; }
    HRESULT GetColorKey(COLORKEY*, DWORD*) override { return E_NOTIMPL; }
    HRESULT SetAspectRatioMode(AM_ASPECT_RATIO_MODE) override { return E_NOTIMPL; }
    HRESULT GetAspectRatioMode(AM_ASPECT_RATIO_MODE*) override { return E_NOTIMPL; }
    HRESULT SetOverlaySurfaceColorControls(DDCOLORCONTROL* c) override {
        // Stores a copy, because the record belongs to the caller and may be gone when the test
        // looks.
        script_->writes.push_back(*c);
        return S_OK;
    }
    HRESULT GetOverlaySurfaceColorControls(DDCOLORCONTROL* c) override {
        // Counted before the result is decided, so failed reads count as well.
        ++script_->reads;
        if (FAILED(script_->readResult)) return script_->readResult;
        *c = script_->reported;
        return S_OK;
    }

protected:
    void* QueryOther(REFIID riid) override {
        // The cast is needed before the pointer becomes void*: IMixerPinConfig2 is the second
        // base, and the caller must get the address of that part. A pin told not to answer falls
        // through to the base class.
        if (answers_ && IMixerPinConfig2::Implements(riid)) return static_cast<IMixerPinConfig2*>(this);
        return InputPinBase::QueryOther(riid);
    }

private:
    // Shared with the test, which still reads the script after the graph has let go of the mixer.
    std::shared_ptr<MixerScript> script_;
    bool answers_;
};

// Two input pins; whether each answers the colour settings is chosen.
class ScriptedMixer : public FilterBase {
public:
    // Both pins share one script, so it tells that a record arrived but not on which pin. Input0
    // is added first, which makes it the first input pin.
    ScriptedMixer(std::shared_ptr<MixerScript> script, bool firstAnswers, bool secondAnswers)
        : FilterBase(CLSID_OverlayMixer) {
        AddPin(std::make_unique<ScriptedPin>(this, u"Input0", script, firstAnswers));
        AddPin(std::make_unique<ScriptedPin>(this, u"Input1", script, secondAnswers));
    }
    // Refuses every media type, so nothing can be connected; the colour settings have to work on
    // unconnected pins.
    HRESULT CheckPinType(PinBase*, const AM_MEDIA_TYPE&) override { return E_FAIL; }
};

// The values follow the order of the record's fields, with the flags last. All of them are
// integers, so the compiler does not notice two that are swapped.
DDCOLORCONTROL Record(LONG brightness, LONG contrast, LONG hue, LONG saturation, LONG sharpness, LONG gamma,
                      LONG colour, DWORD flags) {
    DDCOLORCONTROL c;
    c.dwFlags = flags;
    c.lBrightness = brightness;
    c.lContrast = contrast;
    c.lHue = hue;
    c.lSaturation = saturation;
    c.lSharpness = sharpness;
    c.lGamma = gamma;
    c.lColorEnable = colour;
    return c;
}

class ColorControlOnGraph : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<TDSVideoWindowEx2>(nullptr);
        graph = std::make_unique<TFilterGraph>(nullptr);
        window->SetFilterGraph(graph.get());
    }
    void TearDown() override {
        graph.reset();  // the control hears of it and forgets the graph
        window.reset();
    }
    // Activates the graph and adds a scripted mixer; returns its script.
    std::shared_ptr<MixerScript> AddMixer(bool firstAnswers = true, bool secondAnswers = true) {
        // Activated only when needed, so a second call adds another mixer to the same graph.
        if (!graph->Active()) graph->SetActive(true);
        auto script = std::make_shared<MixerScript>();
        // The same values as the control's built-in defaults, with all seven controls marked as
        // supported.
        script->reported = Record(750, 10000, 0, 10000, 5, 1, 1, 0x7F);
        ComPtr<IFilterGraph> g;
        graph->QueryInterface(IFilterGraph::iid, g.PutVoid());
        ComPtr<ScriptedMixer> mixer = MakeFilter<ScriptedMixer>(script, firstAnswers, secondAnswers);
        // The graph keeps its own reference, so the local one may end here. EXPECT is used because
        // ASSERT cannot return from a function that yields a value.
        EXPECT_TRUE(SUCCEEDED(g->AddFilter(mixer.Get(), u"Scripted Mixer")));
        return script;
    }
    TColorControl& Colors() { return *window->ColorControl(); }

    std::unique_ptr<TDSVideoWindowEx2> window;
    std::unique_ptr<TFilterGraph> graph;
};

TEST_F(ColorControlOnGraph, InactiveGraphOnlyStores) {
    Colors().SetBrightness(900);
    EXPECT_EQ(Colors().GetBrightness(), 900);
    auto script = AddMixer();
    graph->SetActive(false);
    Colors().SetHue(10);
    EXPECT_EQ(Colors().GetHue(), 10);
    // Covers the whole course: neither the value stored earlier, nor the mixer's arrival, nor the
    // graph going inactive may send or read anything.
    EXPECT_TRUE(script->writes.empty());
    EXPECT_EQ(script->reads, 0);
}

TEST_F(ColorControlOnGraph, EveryWriteSendsAllSevenEvenWhenUnchanged) {
    auto script = AddMixer();
    Colors().SetBrightness(800);
    Colors().SetBrightness(800);
    Colors().SetUtilColor(false);
    ASSERT_EQ(script->writes.size(), 3u);
    for (const DDCOLORCONTROL& w : script->writes) {
        // The record is ten 32-bit fields, hence 40 bytes, and 0x7F sets seven flag bits, one for
        // each control.
        EXPECT_EQ(w.dwSize, 40u);
        EXPECT_EQ(w.dwFlags, 0x7Fu);
        EXPECT_EQ(w.lBrightness, 800);
        EXPECT_EQ(w.lContrast, 10000);
        EXPECT_EQ(w.lHue, 0);
        EXPECT_EQ(w.lSaturation, 10000);
        EXPECT_EQ(w.lSharpness, 5);
        EXPECT_EQ(w.lGamma, 1);
    }
    // The second record repeats the first with colour still on; the third differs only by the
    // colour switch.
    EXPECT_EQ(script->writes[1].lColorEnable, 1);
    EXPECT_EQ(script->writes[2].lColorEnable, 0);
    try {
        Colors().SetGamma(0);
        ADD_FAILURE() << "gamma 0 accepted";
    } catch (const Exception&) {
    }
    EXPECT_EQ(script->writes.size(), 3u) << "a refused value reaches nothing";
}

TEST_F(ColorControlOnGraph, ReadingShowsWhatTheOverlayReportsOrTheBuiltInDefaults) {
    auto script = AddMixer();
    script->reported = Record(1234, 15000, -20, 5000, 7, 40, 0, 0x7F);
    EXPECT_EQ(Colors().GetBrightness(), 1234);
    EXPECT_EQ(Colors().GetHue(), -20);
    EXPECT_FALSE(Colors().GetUtilColor());

    script->readResult = E_FAIL;
    // A failed read falls back to the built-in 750, not to the 1234 read just before.
    EXPECT_EQ(Colors().GetBrightness(), 750);
    graph->SetActive(false);  // the fields themselves were reset
    EXPECT_EQ(Colors().GetContrast(), 10000);
    EXPECT_EQ(Colors().GetHue(), 0);
    EXPECT_EQ(Colors().GetSaturation(), 10000);
    EXPECT_EQ(Colors().GetSharpness(), 5);
    EXPECT_EQ(Colors().GetGamma(), 1);
    EXPECT_TRUE(Colors().GetUtilColor());
}

TEST_F(ColorControlOnGraph, DefaultRecordGivesTheCapabilitiesAndIsWhatRestoreGoesBackTo) {
    auto script = AddMixer();
    // Two controls are flagged as supported, yet the record carries values for all seven.
    script->reported = Record(600, 9000, 3, 11000, 4, 2, 1, DDCOLOR_BRIGHTNESS | DDCOLOR_CONTRAST);
    // Set before the defaults are read, so 15000 must not come back on a restore.
    Colors().SetSaturation(15000);
    // One read serves two ends: the flags become the capabilities and the values become what
    // RestoreDefault returns to.
    Colors().ReadDefault();
    TDSVideoWindowEx2Caps& caps = *window->Capabilities();
    EXPECT_TRUE(caps.GetCanControlBrigtness());
    EXPECT_TRUE(caps.GetCanControlContrast());
    EXPECT_FALSE(caps.GetCanControlHue());
    EXPECT_FALSE(caps.GetCanControlSaturation());
    EXPECT_FALSE(caps.GetCanControlSharpness());
    EXPECT_FALSE(caps.GetCanControlGamma());
    EXPECT_FALSE(caps.GetCanControlUtilizedColor());
    EXPECT_FALSE(caps.GetCanOverlay()) << "the control itself holds no mixer";

    script->writes.clear();
    Colors().SetBrightness(700);
    ASSERT_EQ(script->writes.size(), 1u);
    EXPECT_EQ(script->writes[0].dwFlags, 0x7Fu) << "writes name all seven, whatever is supported";

    script->writes.clear();
    // Sends a single record with the default values, including those of controls not flagged as
    // supported. Brightness returns from 700 to 600, and saturation is 11000.
    Colors().RestoreDefault();
    ASSERT_EQ(script->writes.size(), 1u);
    EXPECT_EQ(script->writes[0].lBrightness, 600);
    EXPECT_EQ(script->writes[0].lSaturation, 11000);
    EXPECT_EQ(script->writes[0].lSharpness, 4);
    // With the graph inactive the getters return the stored fields, which shows that the restore
    // changed them too.
    graph->SetActive(false);
    EXPECT_EQ(Colors().GetSaturation(), 11000);
    EXPECT_EQ(Colors().GetGamma(), 2);
}

TEST_F(ColorControlOnGraph, TheLastMixerInTheGraphIsUsed) {
    auto first = AddMixer();
    auto last = AddMixer();
    Colors().SetContrast(12000);
    // Both mixers would answer, so only their order in the graph decides.
    EXPECT_TRUE(first->writes.empty());
    EXPECT_EQ(last->writes.size(), 1u);
}

TEST_F(ColorControlOnGraph, OnlyTheFirstInputPinCounts) {
    auto script = AddMixer(/*firstAnswers=*/false, /*secondAnswers=*/true);
    Colors().SetContrast(12000);
    Colors().ReadDefault();
    // With the first pin silent the control behaves as if there were no overlay: the value is
    // stored, and the second pin is not tried although it would answer.
    EXPECT_EQ(Colors().GetContrast(), 12000);
    EXPECT_TRUE(script->writes.empty());
    EXPECT_EQ(script->reads, 0);
}

// ---- on a real overlay -------------------------------------------------------------

struct PictureLook {
    double colourful = 0;  // share of pixels whose channels differ noticeably
    double brightness = 0;  // mean of the channels, 0..255
};

// Sums up a screen area in two figures that can be compared without knowing the clip's content.
PictureLook Look(const RECT& area) {
    QImage shot = GrabScreen(area);
    long colourful = 0;
    double sum = 0;
    const long all = long(shot.width()) * shot.height();
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            QRgb p = shot.pixel(x, y);
            int r = qRed(p), g = qGreen(p), b = qBlue(p);
            // A pixel counts when any two channels are more than 24 apart: (100, 110, 120) passes
            // as grey, (100, 110, 130) is colourful.
            if (std::abs(r - g) > 24 || std::abs(g - b) > 24 || std::abs(r - b) > 24) ++colourful;
            sum += (r + g + b) / 3.0;
        }
    // An empty grab gives zeros instead of a division by zero.
    return all ? PictureLook{double(colourful) / all, sum / all} : PictureLook{};
}

class ColorControlOnPicture : public WindowOnScreen {
protected:
    TColorControl& Colors() { return *window->ColorControl(); }
};

TEST_F(ColorControlOnPicture, SettingsChangeThePictureAndReadBackFromTheOverlay) {
    Open("av.mp4");
    ASSERT_TRUE(window->OverlayActive());
    // The clip must stand still, or a change between frames could pass for the effect of a
    // setting.
    PauseAndSettle();
    TDSVideoWindowEx2Caps& caps = *window->Capabilities();
    EXPECT_TRUE(caps.GetCanOverlay());
    EXPECT_TRUE(caps.GetCanControlBrigtness());
    EXPECT_TRUE(caps.GetCanControlSharpness()) << "the overlay reports what it supports";

    // The corners are set in from the control's edges, so the figures come from the inner part of
    // the control.
    POINT a = OnScreen(20, 10), b = OnScreen(160, 120);
    const RECT picture{a.x, a.y, b.x, b.y};
    PictureLook neutral;
    // Keeps the last look as the reference for the comparisons below, so it must be taken before
    // any setting is changed.
    ASSERT_TRUE(WaitUntil([&] {
        neutral = Look(picture);
        return neutral.colourful > 0.3;
    })) << "no colourful picture to start from: " << neutral.colourful;

    Colors().SetUtilColor(false);
    EXPECT_FALSE(Colors().GetUtilColor());
    PictureLook grey;
    EXPECT_TRUE(WaitUntil([&] {
        grey = Look(picture);
        return grey.colourful < 0.02;
    })) << "colour off leaves " << grey.colourful << " colourful";
    // Colour must be on again before the end, where the picture has to be colourful as well as
    // equally bright.
    Colors().SetUtilColor(true);

    Colors().SetBrightness(3000);
    EXPECT_EQ(Colors().GetBrightness(), 3000) << "read back from the overlay";
    PictureLook bright;
    EXPECT_TRUE(WaitUntil([&] {
        bright = Look(picture);
        return bright.brightness > neutral.brightness + 20;
    })) << neutral.brightness << " -> " << bright.brightness;

    // 750 is the built-in default, under which the reference look was taken.
    Colors().SetBrightness(750);
    PictureLook back;
    EXPECT_TRUE(WaitUntil([&] {
        back = Look(picture);
        return std::abs(back.brightness - neutral.brightness) < 2 && back.colourful > 0.3;
    })) << "neutral values give the picture back: " << back.brightness << " vs " << neutral.brightness;
}

TEST_F(ColorControlOnPicture, LeavingTheGraphRestoresTheDefaultsReadAtTheLastBuild) {
    Open("av.mp4");
    ASSERT_TRUE(window->OverlayActive());
    Colors().SetBrightness(2000);
    Colors().SetHue(45);
    EXPECT_EQ(Colors().GetBrightness(), 2000);
    graph->SetActive(false);
    // The graph is inactive, so these are stored values: 2000 and 45 have given way to the
    // defaults without the test asking for a restore.
    EXPECT_EQ(Colors().GetBrightness(), 750);
    EXPECT_EQ(Colors().GetHue(), 0);
}

}  // namespace
}  // namespace vantaro::test
