// Subtitles drawn over a dark film on screen through the whole graph: side-car SubRip,
// WebVTT and styled ASS files found by RenderFile, a SubRip and a styled ASS track, and a DVD
// sub-picture and a DVB subtitle track (the tracks read by the subtitle file source).
// Each shows at its time, is gone after its end, and shows again after seeking back;
// text keeps its shape over a narrower picture; at a changed rate the line still keeps its
// media times.
#include "VideoTestSupport.h"

#include "platform/com/CoCreateInstance.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/interfaces/StreamSelectInterfaces.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/win/windows/Window.h"
#include "platform/win/windows/WindowPlacement.h"
#include "platform/win/windows/WindowStyles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

namespace vantaro::test {
namespace {

constexpr REFERENCE_TIME kSecond = 10000000;

struct Case {
    const char* what;
    const char* film;   // played by the file source
    const char* track;  // read by a subtitle file source; null: the film's side-car or own track
    int width, height;  // the film's, and the window's
    RECT area;          // where the subtitle lands, in the window
    bool (*colour)(QRgb);
    double before, during, after;  // seconds
};

bool White(QRgb c) { return qRed(c) > 180 && qGreen(c) > 180 && qBlue(c) > 180; }
bool Red(QRgb c) { return qRed(c) > 150 && qGreen(c) < 80 && qBlue(c) < 80; }
bool Bright(QRgb c) { return qRed(c) > 100 || qGreen(c) > 100 || qBlue(c) > 100; }

const Case kCases[] = {
    {"side-car srt", "subtitles/film.mp4", nullptr, 640, 360, RECT{100, 250, 540, 360}, White, 0.5, 1.5, 2.5},
    {"side-car vtt", "subtitles/webvtt.mp4", nullptr, 640, 360, RECT{100, 250, 540, 360}, White, 0.5, 1.5, 2.5},
    {"side-car ass in red", "subtitles/styled.mp4", nullptr, 640, 360, RECT{100, 250, 540, 360}, Red, 0.5, 1.5, 2.5},
    // The file source's own subtitle pin, once it has one.
    {"embedded srt", "subtitles/srt_track.mkv", nullptr, 640, 360, RECT{100, 250, 540, 360}, White, 0.5, 1.5, 2.5},
    {"embedded dvdsub", "subtitles/bitmap.mkv", nullptr, 720, 480, RECT{110, 305, 290, 355}, Bright, 1.0, 2.0, 3.5},
    {"srt track", "subtitles/srt_track.mkv", "subtitles/srt_track.mkv", 640, 360, RECT{100, 250, 540, 360}, White, 0.5, 1.5, 2.5},
    {"ass track in red", "subtitles/ass_track.mkv", "subtitles/ass_track.mkv", 640, 360, RECT{100, 250, 540, 360}, Red, 0.5, 1.5, 2.5},
    {"dvbsub track", "subtitles/dvb.mkv", "subtitles/dvb.mkv", 720, 480, RECT{110, 305, 290, 355}, Bright, 1.0, 2.0, 3.5},
    {"dvdsub track", "subtitles/bitmap.mkv", "subtitles/bitmap.mkv", 720, 480, RECT{110, 305, 290, 355}, Bright, 1.0, 2.0, 3.5},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

std::u16string Wide(const std::string& s) { return Utf8ToUtf16(s).value_or(u""); }

ComPtr<IBaseFilter> FindFilter(IGraphBuilder* graph, const CLSID& clsid) {
    ComPtr<IEnumFilters> e;
    graph->EnumFilters(e.Put());
    ComPtr<IBaseFilter> f;
    while (e && e->Next(1, f.Put(), nullptr) == S_OK) {
        CLSID id{};
        f->GetClassID(&id);
        if (id == clsid) return f;
    }
    return nullptr;
}

class SubtitlesOnScreenBase : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterMediaClasses();
        ASSERT_EQ(CoCreateInstanceAs(CLSID_FilterGraph, graph.Put()), S_OK);
    }
    void TearDown() override {
        if (auto control = graph.As<IMediaControl>()) control->Stop();
        if (window) {
            window->put_Visible(FALSE);
            window->put_Owner(0);
        }
        if (host) DestroyWindow(host);
        Settle(20);
    }

    // The film and its subtitles rendered into the mixing renderer, its window shown.
    void Build(const Case& c) {
        if (c.track) {
            ASSERT_EQ(graph->AddFilter(Create(CLSID_VideoMixingRenderer).Get(), u"Video Mixing Renderer"), S_OK);
            ASSERT_EQ(graph->RenderFile(Wide(FixturePath(c.film)).c_str(), nullptr), S_OK);
            auto track = Create(CLSID_SubtitleFileSource);
            ComPtr<IFileSourceFilter> load;
            ASSERT_EQ(track->QueryInterface(IFileSourceFilter::iid, load.PutVoid()), S_OK);
            ASSERT_EQ(load->Load(Wide(FixturePath(c.track)).c_str(), nullptr), S_OK);
            ASSERT_EQ(graph->AddFilter(track.Get(), u"Track"), S_OK);
            ASSERT_EQ(graph->Render(PinNamed(track.Get(), u"Subtitle").Get()), S_OK);
        } else {
            ASSERT_EQ(graph->RenderFile(Wide(FixturePath(c.film)).c_str(), nullptr), S_OK);
            // A film's own track that it does not mark as default shows once chosen.
            if (std::string(c.film).find(".mkv") != std::string::npos) ShowFirstSubtitleTrack();
        }
        auto renderer = FindFilter(graph.Get(), CLSID_VideoMixingRenderer);
        ASSERT_TRUE(renderer);
        ASSERT_TRUE(IsConnected(renderer.Get(), u"VMR Input1"));
        host = CreateWindowEx(0, "Host", "host", WS_POPUP | WS_VISIBLE, 40, 40, c.width, c.height, nullptr, {});
        ASSERT_EQ(renderer->QueryInterface(IVideoWindow::iid, window.PutVoid()), S_OK);
        window->put_Owner(reinterpret_cast<OAHWND>(host));
        window->put_WindowStyle(static_cast<LONG>(WS_CHILD | WS_CLIPSIBLINGS));
        window->SetWindowPosition(0, 0, c.width, c.height);
    }
    void ShowFirstSubtitleTrack() {
        auto select = graph.As<IAMStreamSelect>();
        ASSERT_TRUE(select);
        DWORD count = 0;
        ASSERT_EQ(select->Count(&count), S_OK);
        for (DWORD i = 0; i < count; ++i) {
            DWORD group = 0;
            ASSERT_EQ(select->Info(static_cast<LONG>(i), nullptr, nullptr, nullptr, &group, nullptr, nullptr, nullptr),
                      S_OK);
            if (group == kSubtitleStreamGroup) {
                ASSERT_EQ(select->Enable(static_cast<LONG>(i), AMSTREAMSELECTENABLE_ENABLE), S_OK);
                return;
            }
        }
        FAIL() << "no subtitle track";
    }
    static bool IsConnected(IBaseFilter* filter, const std::u16string& pin) {
        ComPtr<IPin> peer;
        auto p = PinNamed(filter, pin);
        return p && SUCCEEDED(p->ConnectedTo(peer.Put())) && peer;
    }
    // How many pixels of the subtitle's area have its colour.
    int Coloured(const Case& c) {
        POINT origin{0, 0};
        ClientToScreen(host, &origin);
        const RECT area{origin.x + c.area.left, origin.y + c.area.top, origin.x + c.area.right, origin.y + c.area.bottom};
        const QImage image = GrabScreen(area);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += c.colour(image.pixel(x, y)) ? 1 : 0;
        return n;
    }
    void PauseAt(double seconds) {
        LONGLONG at = static_cast<LONGLONG>(seconds * kSecond);
        ASSERT_EQ(graph.As<IMediaSeeking>()->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr,
                                                          AM_SEEKING_NoPositioning),
                  S_OK);
        OAFilterState state = State_Stopped;
        graph.As<IMediaControl>()->GetState(5000, &state);
        Settle(150);
    }
    bool ShowsWithin(const Case& c, int ms) {
        return WaitUntil([&] { return Coloured(c) > 20; }, ms);
    }
    bool StaysAway(const Case& c) {
        Settle(300);
        return Coloured(c) <= 20;
    }

    ComPtr<IGraphBuilder> graph;
    ComPtr<IVideoWindow> window;
    HWND host = nullptr;
};

class SubtitlesOnScreen : public SubtitlesOnScreenBase, public ::testing::WithParamInterface<Case> {};

TEST_P(SubtitlesOnScreen, ShowsAtItsTimesAndAfterASeek) {
    const Case& c = GetParam();
    Build(c);
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(SUCCEEDED(graph.As<IMediaControl>()->Pause()));
    PauseAt(c.before);
    EXPECT_TRUE(StaysAway(c)) << "before its start";
    PauseAt(c.during);
    EXPECT_TRUE(ShowsWithin(c, 3000)) << "while it is up";
    PauseAt(c.after);
    EXPECT_TRUE(StaysAway(c)) << "after its end";
    PauseAt(c.during);
    EXPECT_TRUE(ShowsWithin(c, 3000)) << "after seeking back";
}

TEST_P(SubtitlesOnScreen, ComesAndGoesWhilePlaying) {
    const Case& c = GetParam();
    Build(c);
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(SUCCEEDED(graph.As<IMediaControl>()->Run()));
    EXPECT_TRUE(ShowsWithin(c, 5000));
    EXPECT_TRUE(WaitUntil([&] { return Coloured(c) <= 20; }, 5000)) << "still up after its end";
}

// The side-car line played at a changed rate: the media positions at which it is first seen
// and first seen gone lie within a frame interval of its times, widened by what the polling
// lets pass in media time (one step and one screen read, at the rate).
class SubtitlesAtARate : public SubtitlesOnScreenBase, public ::testing::WithParamInterface<double> {};

TEST_P(SubtitlesAtARate, ComesAndGoesAtItsMediaTimes) {
    const double rate = GetParam();
    const Case& c = kCases[0];  // side-car srt, 1 s to 2 s, 25 fps
    constexpr REFERENCE_TIME kFrame = kSecond / 25, kStart = kSecond, kEnd = 2 * kSecond;
    constexpr int kStepMs = 10;
    Build(c);
    if (HasFatalFailure()) return;
    auto seeking = graph.As<IMediaSeeking>();
    ASSERT_TRUE(SUCCEEDED(graph.As<IMediaControl>()->Run()));
    auto position = [&] {
        LONGLONG now = 0;
        seeking->GetCurrentPosition(&now);
        return now;
    };
    ASSERT_TRUE(WaitUntil([&] { return position() > 0; }, 5000)) << "playing";
    ASSERT_LT(position(), kStart - kSecond / 4) << "the rate changes well before the line";
    ASSERT_EQ(seeking->SetRate(rate), S_OK);

    // The longest time from one screen read to the position read after the next: what a
    // change on screen may precede the position that reports it by.
    std::chrono::steady_clock::duration polling{};
    auto previousRead = std::chrono::steady_clock::now();
    // The position when the screen first matches `wanted`; past the film's end, none.
    auto positionWhen = [&](bool wanted) -> std::optional<LONGLONG> {
        for (int i = 0; i < 2000; ++i) {
            const auto read = std::chrono::steady_clock::now();
            const bool shown = Coloured(c) > 20;
            const LONGLONG at = position();
            polling = std::max(polling, std::chrono::steady_clock::now() - previousRead);
            previousRead = read;
            if (shown == wanted) return at;
            if (at > 4 * kSecond) break;
            Settle(kStepMs);
        }
        return std::nullopt;
    };
    const auto shows = positionWhen(true);
    const auto goes = positionWhen(false);
    ASSERT_TRUE(shows) << "never shown";
    ASSERT_TRUE(goes) << "never gone";
    const REFERENCE_TIME tolerance =
        kFrame + static_cast<REFERENCE_TIME>(rate * std::chrono::duration_cast<std::chrono::microseconds>(polling).count() * 10);
    EXPECT_NEAR(*shows, kStart, tolerance) << "shown at " << *shows << ", tolerance " << tolerance;
    EXPECT_NEAR(*goes, kEnd, tolerance) << "gone at " << *goes << ", tolerance " << tolerance;
}

INSTANTIATE_TEST_SUITE_P(Rates, SubtitlesAtARate, ::testing::Values(1.0, 2.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return info.param == 1.0 ? std::string("Normal") : std::string("Double");
                         });

TEST_F(SubtitlesOnScreen, TextKeepsItsShapeOverANarrowerPicture) {
    // The same side-car line over a 16:9 and a 4:3 film shown 360 rows high: as wide on both.
    auto textWidth = [&](const Case& c) {
        Build(c);
        if (HasFatalFailure()) return 0;
        graph.As<IMediaControl>()->Pause();
        PauseAt(c.during);
        WaitUntil([&] { return Coloured(c) > 20; }, 3000);
        POINT origin{0, 0};
        ClientToScreen(host, &origin);
        const QImage image = GrabScreen(RECT{origin.x, origin.y, origin.x + c.width, origin.y + c.height});
        int left = image.width(), right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (White(image.pixel(x, y))) left = std::min(left, x), right = std::max(right, x);
        TearDown();  // and a new graph for the next film
        window = nullptr;
        host = nullptr;
        SetUp();
        return right - left;
    };
    const int wide = textWidth(kCases[0]);
    const int narrow = textWidth(Case{"narrow", "subtitles/narrow.mp4", nullptr, 480, 360, RECT{60, 250, 420, 360}, White, 0.5, 1.5, 2.5});
    ASSERT_GT(wide, 50);
    EXPECT_NEAR(narrow, wide, wide / 10);
}

INSTANTIATE_TEST_SUITE_P(Tracks, SubtitlesOnScreen, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

}  // namespace
}  // namespace vantaro::test
