// Choosing tracks on the mixed volume (fixtures/dvd_mixed). Sound tracks of
// different codings: the track chosen plays, whatever the coding the audio decoder
// was connected with; each is a tone of its own, so what the renderer plays tells
// which track it is. Sub-picture tracks whose numbers are not their streams': the
// bar of the track chosen shows.
#include "DvdTestSupport.h"

#include "../support/ScreenTestSupport.h"

#include "platform/com/Utf16.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/interfaces/VideoInterfaces.h"
#include "platform/dshow/filters/audio_output/AudioRenderer.h"

#include <gtest/gtest.h>

#include <mutex>

namespace vantaro::test {
namespace {

// The left channel as the renderer plays it.
class Heard {
public:
    void Add(const std::int16_t* samples, std::size_t frames, int channels) {
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < frames; ++i) left_.push_back(samples[i * channels]);
        total_ += frames;
    }
    std::size_t Total() {
        std::lock_guard lock(mutex_);
        return total_;
    }
    // The tone of the last 0.2 s (48 kHz), from its rising zero crossings; 0 before there is that much.
    double Tone() {
        std::lock_guard lock(mutex_);
        constexpr std::size_t kSpan = 9600;
        if (left_.size() < kSpan) return 0;
        int rising = 0;
        for (std::size_t i = left_.size() - kSpan + 1; i < left_.size(); ++i) rising += left_[i - 1] < 0 && left_[i] >= 0;
        return rising / 0.2;
    }

private:
    std::mutex mutex_;
    std::vector<std::int16_t> left_;
    std::size_t total_ = 0;
};

TEST(DvdAudio, ATrackOfAnotherCodingPlaysWhenChosen) {
    Heard heard;
    auto renderer = MakeFilter<AudioRenderer>();
    renderer->SetCaptureHook([&](const std::int16_t* s, std::size_t frames, int channels) { heard.Add(s, frames, channels); });
    DvdGraph g("dvd_mixed", [&](IGraphBuilder* graph) {
        graph->AddFilter(static_cast<IBaseFilter*>(renderer.Get()), reinterpret_cast<LPCWSTR>(u"Audio Renderer"));
    });
    ASSERT_EQ(g.hr, S_OK);
    ASSERT_TRUE(SUCCEEDED(g.control->Run()));
    ASSERT_TRUE(g.WaitForEvent(EC_DVD_TITLE_CHANGE, 1));
    auto near = [&](double hz) { return std::abs(heard.Tone() - hz) < hz * 0.05; };
    EXPECT_TRUE(g.WaitUntil([&] { return near(440); }, 5)) << heard.Tone() << " Hz";

    struct Case {
        const char* coding;
        ULONG stream;
        double hz;
    };
    for (const Case& c : {Case{"MPEG audio", 1, 660}, Case{"LPCM", 2, 880}, Case{"back to AC-3", 0, 440}}) {
        SCOPED_TRACE(c.coding);
        const std::size_t from = g.seen.size();
        ComPtr<IDvdCmd> cmd;
        ASSERT_EQ(g.dvd->SelectAudioStream(c.stream, 0, cmd.Put()), S_OK);
        if (cmd) {
            EXPECT_EQ(cmd->WaitForEnd(), S_OK);
        }
        EXPECT_TRUE(g.WaitForEvent(EC_DVD_AUDIO_STREAM_CHANGE, c.stream, from, 5));
        EXPECT_TRUE(g.WaitUntil([&] { return near(c.hz); }, 4)) << heard.Tone() << " Hz";
        // and plays on: another half second of it
        const std::size_t at = heard.Total();
        EXPECT_TRUE(g.WaitUntil([&] { return heard.Total() > at + 24000 && near(c.hz); }, 3))
            << heard.Total() - at << " samples, " << heard.Tone() << " Hz";
    }
}

TEST(DvdSubpictureTracks, TheChosenTracksPictureShows) {
    DvdGraph g("dvd_mixed");
    ASSERT_EQ(g.hr, S_OK);
    ComPtr<IVideoWindow> window;
    ASSERT_EQ(g.builder->GetDvdInterface(IVideoWindow::iid, window.PutVoid()), S_OK);
    window->SetWindowPosition(40, 40, 352, 288);
    window->put_Visible(OATRUE);
    ASSERT_TRUE(SUCCEEDED(g.control->Run()));
    ASSERT_TRUE(g.WaitForEvent(EC_DVD_TITLE_CHANGE, 1));
    ASSERT_EQ(g.dvd->SetSubpictureState(TRUE, 0, nullptr), S_OK);
    // The bars' middles, from the display grid (720x576) to the 352x288 window.
    auto at = [&](int gridX) {
        LONG left = 0, top = 0, width = 0, height = 0;
        window->GetWindowPosition(&left, &top, &width, &height);
        return ScreenPixel(left + gridX * width / 720, top + 130 * height / 576);
    };
    auto near = [](COLORREF c, int r, int gr, int b) {
        return std::abs(int(c & 0xFF) - r) < 70 && std::abs(int(c >> 8 & 0xFF) - gr) < 70 &&
               std::abs(int(c >> 16 & 0xFF) - b) < 70;
    };
    auto grey = [&](COLORREF c) { return near(c, 128, 128, 128); };
    struct Bar {
        int x, r, g, b;
    };
    const Bar cyan{140, 0, 255, 255}, yellow{360, 255, 255, 0}, magenta{580, 255, 0, 255};
    struct Case {
        ULONG track;
        Bar shown, hidden1, hidden2;
    };
    for (const Case& c : {Case{1, magenta, cyan, yellow}, Case{0, yellow, cyan, magenta}, Case{2, cyan, yellow, magenta}}) {
        SCOPED_TRACE(c.track);
        const std::size_t from = g.seen.size();
        ASSERT_EQ(g.dvd->SelectSubpictureStream(c.track, 0, nullptr), S_OK);
        EXPECT_TRUE(g.WaitForEvent(EC_DVD_SUBPICTURE_STREAM_CHANGE, c.track, from, 5));
        ULONG available = 0, current = 9;
        BOOL disabled = TRUE;
        ASSERT_EQ(g.info->GetCurrentSubpicture(&available, &current, &disabled), S_OK);
        EXPECT_EQ(available, 3u);
        EXPECT_EQ(current, c.track);
        EXPECT_FALSE(disabled);
        EXPECT_TRUE(g.WaitUntil([&] {
            return near(at(c.shown.x), c.shown.r, c.shown.g, c.shown.b) && grey(at(c.hidden1.x)) && grey(at(c.hidden2.x));
        }, 5)) << std::hex << at(c.shown.x) << " " << at(c.hidden1.x) << " " << at(c.hidden2.x);
    }
}

}  // namespace
}  // namespace vantaro::test
