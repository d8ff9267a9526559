// TDSTrackBar on a form, bound to a graph playing a 10 s tone: disabled while there
// is nothing to seek in (and in a graph that cannot seek); following the position (without seeking) while playing, on
// pause, on stop and at the end; seeking when the user drags the thumb, clicks beside
// it or presses keys, with real input; a held thumb left to the user; and its
// published properties read from a form.
#include "media/Vantaro.h"
#include "platform/dshow/base/FilterBase.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/Utf16.h"
#include "platform/vcl/ClassRegistration.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/FormResources.h"
#include "platform/win/windows/WindowPlacement.h"
#include "platform/win/windows/WindowWidgets.h"
#include "tests/support/ScreenTestSupport.h"
#include "tests/support/Xdotool.h"

#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vantaro::test {
namespace {

// Media time counts units of 100 ns, so 10,000 make a millisecond: 9500 * kMillisecond is
// 95,000,000, or 9.5 s. The bar counts in milliseconds.
constexpr LONGLONG kMillisecond = 10'000;

std::u16string Tone() { return Utf8ToUtf16(std::string(VANTARO_FIXTURE_DIR) + "/tone_10s.wav").value(); }

// A pinless filter that tells its duration and position but cannot be sought, so
// that the graph it is in cannot be either.
class Unseekable : public FilterBase, public IMediaSeeking {
public:
    static constexpr CLSID Class = MakeGuid("{5C0A7E11-0000-4000-8000-0000000005EE}");
    Unseekable() : FilterBase(Class) {}
    // Both bases bring in IUnknown's methods. Sending all three to FilterBase gives the object one
    // reference count, whichever interface a caller holds.
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return FilterBase::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return FilterBase::AddRef(); }
    ULONG Release() override { return FilterBase::Release(); }
    HRESULT CheckPinType(PinBase*, const AM_MEDIA_TYPE&) override { return E_FAIL; }

    // Leaves out the AM_SEEKING_CanSeek flags while reporting that times can be read. This is what
    // separates a bar that shows a duration from one that can be dragged.
    HRESULT GetCapabilities(DWORD* caps) override {
        *caps = AM_SEEKING_CanGetCurrentPos | AM_SEEKING_CanGetStopPos | AM_SEEKING_CanGetDuration;
        return S_OK;
    }
    HRESULT CheckCapabilities(DWORD*) override { return E_NOTIMPL; }
    HRESULT IsFormatSupported(const GUID* format) override {
        return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
    }
    HRESULT GetTimeFormat(GUID* format) override {
        *format = TIME_FORMAT_MEDIA_TIME;
        return S_OK;
    }
    HRESULT SetTimeFormat(const GUID*) override { return E_NOTIMPL; }
    // 10,000 ms times 10,000 units is 100,000,000, or 10 s, which the bar must show as a maximum
    // of 10000.
    HRESULT GetDuration(LONGLONG* duration) override {
        *duration = 10'000 * 10'000;
        return S_OK;
    }
    HRESULT GetStopPosition(LONGLONG* stop) override { return GetDuration(stop); }
    HRESULT GetCurrentPosition(LONGLONG* current) override {
        *current = 0;
        return S_OK;
    }
    HRESULT SetPositions(LONGLONG*, DWORD, LONGLONG*, DWORD) override { return E_NOTIMPL; }
    HRESULT GetPositions(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }
    HRESULT GetAvailable(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }
    HRESULT SetRate(double) override { return S_OK; }
    HRESULT GetRate(double* rate) override {
        *rate = 1.0;
        return S_OK;
    }

protected:
    // Adds IMediaSeeking to the interfaces the base class answers for. The cast matters: the
    // result travels as void*, so it must already point at the IMediaSeeking part of the object.
    void* QueryOther(REFIID riid) override {
        return riid == IMediaSeeking::iid ? static_cast<IMediaSeeking*>(this) : nullptr;
    }
};

// The form is declared first because it is the owner of the graph and the bar, and a VCL owner
// frees its components; they are therefore not deleted here. Helpers containing ASSERT only leave
// themselves on failure, so tests wrap them in ASSERT_NO_FATAL_FAILURE to stop as well.
class SeekBar : public ::testing::Test {
protected:
    TForm form{nullptr};
    TFilterGraph* graph = new TFilterGraph(&form);
    TDSTrackBar* bar = new TDSTrackBar(&form);
    bool complete = false;

    void SetUp() override {
        form.SetBounds(100, 100, 460, 90);
        bar->SetParent(&form);
        bar->SetBounds(10, 20, 440, 40);
        bar->SetFilterGraph(graph);
        graph->SetOnGraphComplete([this](TObject*, HRESULT, IBaseFilter*) { complete = true; });
        form.Show();
        // Real mouse and key input needs the bar to be on the screen, so no test starts before it
        // has been painted.
        ASSERT_TRUE(WaitPainted(bar->Handle()));
    }
    // Takes the graph down while the form and the callback's captured fixture still exist.
    void TearDown() override { graph->SetActive(false); }

    // The graph is activated before the file is rendered; DisabledWhileThereIsNothingToSeekIn
    // checks the state between these two steps.
    void Open() {
        graph->SetActive(true);
        ASSERT_EQ(graph->RenderFile(Tone()), S_OK);
    }
    // Queried anew on each call, so no test keeps an interface from a graph that has since been
    // deactivated.
    ComPtr<IMediaSeeking> Seeking() {
        ComPtr<IMediaSeeking> seeking;
        graph->QueryInterface(IMediaSeeking::iid, seeking.PutVoid());
        return seeking;
    }
    LONGLONG GraphPosition() {
        // -1 is no position in the stream, so a failed reading cannot match an expected one.
        LONGLONG position = -1;
        Seeking()->GetCurrentPosition(&position);
        return position;
    }
    // Moves only the current position and leaves the stop position alone. It goes straight to the
    // graph, so the bar learns of it only by reading.
    void SeekGraph(LONGLONG position) {
        ASSERT_EQ(Seeking()->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr,
                                          AM_SEEKING_NoPositioning),
                  S_OK);
    }
    // A settled pause: the graph's position is where it was put.
    void PauseGraph() {
        graph->Pause();
        // A DirectShow graph may still be changing state when Pause returns, so the state is
        // awaited before positions are compared.
        ASSERT_TRUE(WaitUntil([this] { return graph->GetState() == gsPaused; }));
    }

    QSlider* Slider() { return qobject_cast<QSlider*>(WidgetFromHandle(bar->Handle())); }
    // A point of the bar on the screen, from bar coordinates.
    POINT OnScreen(int x, int y) {
        POINT p{x, y};
        ClientToScreen(bar->Handle(), &p);
        return p;
    }
    // Qt's slider does not publish where its handle is, so the style is asked, with an option
    // filled from the slider's present range and value. The point is correct only until the value
    // changes, so it is computed just before use.
    POINT Thumb() {
        QSlider* slider = Slider();
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = option.sliderValue = slider->value();
        QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
        return OnScreen(handle.center().x(), handle.center().y());
    }
    static std::vector<std::string> MoveTo(POINT p) {
        return {"mousemove", std::to_string(p.x), std::to_string(p.y)};
    }
    // Presses the thumb and moves it to x (bar coordinates) in steps, as a hand does.
    void Grab(int x) {
        POINT from = Thumb(), to = OnScreen(x, bar->Height() / 2);
        std::vector<std::string> commands = MoveTo(from);
        commands.insert(commands.end(), {"mousedown", "1"});
        for (int step = 1; step <= 4; ++step) {
            // Multiplying before dividing makes the last step land exactly on the target: from 20
            // to 220 the stops are 70, 120, 170 and 220.
            auto move = MoveTo({from.x + (to.x - from.x) * step / 4, to.y});
            commands.insert(commands.end(), move.begin(), move.end());
        }
        ASSERT_TRUE(Xdotool(commands));
        // Tracking shows that the press caught the thumb; a press beside it would have been a page
        // click.
        ASSERT_TRUE(WaitUntil([this] { return bar->Tracking(); }));
        Settle();
    }
    void LetGo() {
        ASSERT_TRUE(Xdotool({"mouseup", "1"}));
        ASSERT_TRUE(WaitUntil([this] { return !bar->Tracking(); }));
    }
    // xdotool sends the key to the focused window, so the bar needs the focus before this is used.
    void Key(const char* name) {
        ASSERT_TRUE(Xdotool({"key", name}));
        Settle();
    }
};

TEST_F(SeekBar, DisabledWhileThereIsNothingToSeekIn) {
    EXPECT_FALSE(bar->Enabled()) << "inactive graph";
    EXPECT_EQ(bar->Max(), 0);
    graph->SetActive(true);
    EXPECT_FALSE(bar->Enabled()) << "no file rendered";

    ASSERT_EQ(graph->RenderFile(Tone()), S_OK);
    EXPECT_TRUE(bar->Enabled());
    EXPECT_TRUE(bar->CanSeek());
    // The length comes from the rendered file, so a small deviation from 10 s is allowed.
    EXPECT_NEAR(bar->Max(), 10000, 50) << "the duration in milliseconds";
    EXPECT_EQ(bar->Position(), 0);

    graph->SetActive(false);
    EXPECT_FALSE(bar->Enabled()) << "graph gone inactive";
    EXPECT_EQ(bar->Max(), 0);

    // Makes the test filter creatable by class id, and the TFilter is attached to the graph before
    // Open activates it. The same tone is then rendered in a graph where one filter refuses
    // seeking.
    ClassOverride unseekable(RegisteredClass{Unseekable::Class, "", u"Unseekable", 0, FilterFactoryOf<Unseekable>()});
    TFilter filter(nullptr);
    filter.SetClassId(Unseekable::Class);
    filter.SetFilterGraph(graph);
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_FALSE(bar->CanSeek());
    EXPECT_FALSE(bar->Enabled()) << "a graph that cannot seek";
    EXPECT_EQ(bar->Max(), 10000) << "the duration still shown";
    graph->SetActive(false);
    // The filter is local to this test while the graph belongs to the fixture, so the link is cut
    // before the filter goes away.
    filter.SetFilterGraph(nullptr);
}

TEST_F(SeekBar, FollowsThePositionWithoutSeeking) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(PauseGraph());
    // A position between two milliseconds: a seek from the bar would land on a whole one.
    const LONGLONG between = 12'345'678;
    ASSERT_NO_FATAL_FAILURE(SeekGraph(between));
    bar->UpdatePosition();
    // 12,345,678 / 10,000 is 1234.5678, shown as 1234. Had the bar sought to what it shows, the
    // graph would stand at 12,340,000, and the next check would catch it.
    EXPECT_EQ(bar->Position(), 1234);
    EXPECT_EQ(GraphPosition(), between) << "showing the position sought";

    graph->Play();
    ASSERT_TRUE(WaitUntil([this] { return bar->Position() >= 2500; })) << "the bar follows playback";
    // The bar reads the position at intervals, so during playback it may trail the graph; the
    // tolerance allows for that.
    EXPECT_NEAR(static_cast<double>(bar->Position()), static_cast<double>(GraphPosition() / kMillisecond), 600);

    ASSERT_NO_FATAL_FAILURE(PauseGraph());
    bar->UpdatePosition();
    const int paused = bar->Position();
    Settle(600);
    EXPECT_EQ(bar->Position(), paused) << "still while paused";
    EXPECT_EQ(bar->Position(), GraphPosition() / kMillisecond);

    // Starting half a second before the end lets completion arrive well within the five seconds
    // allowed.
    ASSERT_NO_FATAL_FAILURE(SeekGraph(9500 * kMillisecond));
    graph->Play();
    ASSERT_TRUE(WaitUntil([this] { return complete; }, 5000));
    EXPECT_EQ(bar->Position(), bar->Max()) << "the end shown at the end of the stream";

    graph->Stop();
    ASSERT_NO_FATAL_FAILURE(SeekGraph(4000 * kMillisecond));
    graph->Play();
    // The upper bound matters: the bar was last seen at its maximum, near 10000, which alone would
    // satisfy the lower bound. Requiring less than 9000 waits until it has read the new position.
    ASSERT_TRUE(WaitUntil([this] { return bar->Position() >= 4300 && bar->Position() < 9000; }));
    graph->Stop();
    EXPECT_NEAR(static_cast<double>(bar->Position()), static_cast<double>(GraphPosition() / kMillisecond), 100)
        << "where the graph stopped";
}

TEST_F(SeekBar, SeeksWhereTheUserPutsIt) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(PauseGraph());
    bar->SetPageSize(2000);
    // Exact equality is fair because a seek from the bar lands on a whole millisecond and the
    // graph is paused.
    auto sought = [this] { return GraphPosition() == LONGLONG{bar->Position()} * kMillisecond; };

    ASSERT_NO_FATAL_FAILURE(Grab(bar->Width() / 2));
    ASSERT_NO_FATAL_FAILURE(LetGo());
    // The bounds are wide because the pixel middle does not correspond exactly to the middle of
    // the range.
    EXPECT_GT(bar->Position(), 3000) << "dragged to the middle";
    EXPECT_LT(bar->Position(), 7000) << "dragged to the middle";
    EXPECT_TRUE(sought()) << "drag: graph at " << GraphPosition() << ", bar at " << bar->Position();

    const int dragged = bar->Position();
    ASSERT_TRUE(Xdotool([&] {
        // Nine tenths of the width lies well right of the thumb, which the drag left near the
        // middle, so the click falls beside it.
        auto c = MoveTo(OnScreen(bar->Width() * 9 / 10, bar->Height() / 2));
        c.insert(c.end(), {"click", "1"});
        return c;
    }()));
    ASSERT_TRUE(WaitUntil([&] { return bar->Position() != dragged; }));
    Settle();
    EXPECT_GT(bar->Position(), dragged) << "a click right of the thumb moves it right";
    EXPECT_TRUE(sought()) << "click: graph at " << GraphPosition() << ", bar at " << bar->Position();

    struct Case {
        const char* key;
        std::function<int()> expected;
    };
    // The rows depend on their order, each key starting where the last one left the bar: 0, then
    // one line, then one page of 2000 more, then the maximum. The expected values are functions,
    // so they are read from the bar after the key was pressed.
    const Case cases[] = {
        {"Home", [] { return 0; }},
        {"Right", [this] { return bar->LineSize(); }},
        {"Page_Up", [this] { return bar->LineSize() + bar->PageSize(); }},
        {"End", [this] { return bar->Max(); }},
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(Key(c.key));
        EXPECT_EQ(bar->Position(), c.expected()) << c.key;
        EXPECT_TRUE(sought()) << c.key << ": graph at " << GraphPosition() << ", bar at " << bar->Position();
    }
}

TEST_F(SeekBar, AHeldThumbIsTheUsersWhilePlaying) {
    ASSERT_NO_FATAL_FAILURE(Open());
    graph->Play();
    ASSERT_TRUE(WaitUntil([this] { return bar->Position() >= 300; }));
    ASSERT_NO_FATAL_FAILURE(Grab(bar->Width() * 7 / 10));
    const int held = bar->Position();
    // Seven tenths of a 10 s range is about 7000; 5000 leaves room for the thumb's width.
    EXPECT_GT(held, 5000);
    Settle(800);  // a few of the bar's readings
    EXPECT_EQ(bar->Position(), held) << "not moved under the user's hand";
    // Playback had only just begun when the thumb was taken, so it could not have got this far
    // alone. The graph must have been sought during the drag, before the button was released.
    EXPECT_GE(GraphPosition() / kMillisecond, held) << "the graph plays on from where the thumb is";
    ASSERT_NO_FATAL_FAILURE(LetGo());
    // Moving 300 ms past the held value needs fresh readings, so a bar that stayed frozen after
    // release would time out.
    ASSERT_TRUE(WaitUntil([&] { return bar->Position() >= held + 300; })) << "following again once let go";
}

class TSeekBarForm : public TForm {
public:
    using TForm::TForm;
};

TEST(SeekBarResource, PublishedPropertiesReadFromAForm) {
    // The reader finds classes by name, so the form class is registered before the text is read.
    TRegisterClass<TSeekBarForm>("TSeekBarForm", "TForm");
    TSeekBarForm form(nullptr);
    ReadComponentResourceText(form, "TSeekBarForm", R"(object SeekBarForm: TSeekBarForm
  object SeekBar: TDSTrackBar
    FilterGraph = FilterGraph
    TimerInterval = 100
    PageSize = 5000
  end
  object FilterGraph: TFilterGraph
  end
end
)",
                              "seek bar form");
    auto* bar = dynamic_cast<TDSTrackBar*>(form.FindComponent("SeekBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->FilterGraph(), form.FindComponent("FilterGraph")) << "a reference to a graph streamed later";
    EXPECT_EQ(bar->TimerInterval(), 100u);
    EXPECT_EQ(bar->PageSize(), 5000);
    // Reading the properties does not activate the graph, so there is still nothing to seek in.
    EXPECT_FALSE(bar->Enabled());
}

}  // namespace
}  // namespace vantaro::test
