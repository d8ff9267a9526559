// The audio renderer: volume and balance on the samples played, end of stream,
// clock pacing and running without a clock.
#include "ChainHelpers.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/base/SystemClock.h"
#include "platform/dshow/filters/audio_output/AudioRenderer.h"
#include "platform/dshow/filters/decoders/FFmpegAudioDecoder.h"
#include "platform/dshow/filters/source/FFmpegSource.h"
#include "platform/dshow/filters/audio_output/SoundOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

namespace vantaro::test {
namespace {

using namespace std::chrono_literals;

// The loudest absolute sample value of each channel, and the frames counted, where one frame holds
// a left and a right sample.
struct Peaks {
    int left = 0;
    int right = 0;
    std::size_t frames = 0;
};

struct AudioFixture : testing::Test {
    ComPtr<TestGraph> graph = MakeCom<TestGraph>();
    ComPtr<FFmpegSource> source = MakeFilter<FFmpegSource>();
    ComPtr<FFmpegAudioDecoder> decoder = MakeFilter<FFmpegAudioDecoder>();
    ComPtr<AudioRenderer> renderer = MakeFilter<AudioRenderer>();
    // Takes the raw graph pointer, so it has to be declared after graph.
    Chain chain{graph.Get()};
    std::mutex mutex;
    Peaks peaks;

    void SetUp() override {
        ASSERT_EQ(S_OK, source->Load(WidePath(FixturePath("audio.wav")).c_str(), nullptr));
        chain.Add(source.Get());
        chain.Add(decoder.Get());
        chain.Add(renderer.Get());
        ASSERT_EQ(S_OK, chain.Connect(PinNamed(source.Get(), u"Audio").Get(), PinNamed(decoder.Get(), u"Input").Get()));
        ASSERT_EQ(S_OK, chain.Connect(PinNamed(decoder.Get(), u"Output").Get(),
                                      PinNamed(renderer.Get(), u"Audio Input").Get()));
        // The hook sees the samples as they are played, after volume and balance. It adds to peaks
        // while a test may be reading them, so both sides hold the mutex.
        renderer->SetCaptureHook([this](const std::int16_t* s, std::size_t frames, int channels) {
            std::lock_guard lock(mutex);
            ASSERT_EQ(2, channels);
            for (std::size_t i = 0; i < frames; ++i) {
                // Samples are interleaved, left at even and right at odd indexes. Widened to int,
                // -32768 has the absolute value 32768, which 16 bits could not hold.
                peaks.left = std::max(peaks.left, std::abs(static_cast<int>(s[2 * i])));
                peaks.right = std::max(peaks.right, std::abs(static_cast<int>(s[2 * i + 1])));
            }
            peaks.frames += frames;
        });
        // Without a clock nothing paces the samples, which lets Play get through 2 s of sound
        // quickly. Tests about timing set a clock of their own.
        chain.SetClock(nullptr);
    }

    // Plays the whole file as fast as possible and returns the peaks heard.
    Peaks Play(LONG volume, LONG balance) {
        EXPECT_EQ(S_OK, renderer->put_Volume(volume));
        EXPECT_EQ(S_OK, renderer->put_Balance(balance));
        // An EC_COMPLETE left from an earlier run would end the wait below at once.
        graph->ClearEvents();
        EXPECT_EQ(S_OK, chain.Run());
        EXPECT_TRUE(graph->WaitForEvent(EC_COMPLETE, 30s));
        chain.Stop();
        std::lock_guard lock(mutex);
        // Peaks add up over runs; a test that plays twice has to clear them in between.
        return peaks;
    }
};

TEST_F(AudioFixture, FullVolumePlaysEverySampleUntouchedAndCompletes) {
    Peaks p = Play(0, 0);
    EXPECT_EQ(96000u, p.frames);  // 2 s at 48 kHz
    EXPECT_GT(p.left, 2000);      // the generated tone is clearly audible
    EXPECT_EQ(p.left, p.right);
    // Play has already waited for this event, so finding it again with no wait relies on the graph
    // keeping its events until they are cleared.
    auto complete = graph->WaitForEvent(EC_COMPLETE, 0ms);
    ASSERT_TRUE(complete);
    EXPECT_EQ(S_OK, complete->param1);
    // The event carries the filter's IBaseFilter pointer. The cast matters because another base of
    // the same object can have a different address.
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(renderer.Get())), complete->param2);
    EXPECT_FALSE(renderer->HasDevice());
}

// Volume and balance are in hundredths of a decibel; the ratios are the expected peaks relative to
// full volume. -600 is -6 dB, and 10^(-6/20) is 0.501.
struct GainCase {
    LONG volume;
    LONG balance;
    double leftRatio;
    double rightRatio;
};

class AudioGain : public AudioFixture, public testing::WithParamInterface<GainCase> {};

TEST_P(AudioGain, ScalesEachChannel) {
    // The reference peak of the tone at full volume.
    Peaks full = Play(0, 0);
    chain.Stop();
    LONGLONG zero = 0;
    ComPtr<IMediaSeeking> seeking;
    ASSERT_EQ(S_OK, source->QueryInterface(IMediaSeeking::iid, seeking.PutVoid()));
    // The first run left the source at the end of the file, so it is sent back to the start to
    // play the same tone again.
    ASSERT_EQ(S_OK, seeking->SetPositions(&zero, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning));
    {
        std::lock_guard lock(mutex);
        // The peaks are maxima: left in place, those of the full-volume run would hide any quieter
        // result.
        peaks = Peaks{};
    }
    Peaks p = Play(GetParam().volume, GetParam().balance);
    EXPECT_NEAR(GetParam().leftRatio, static_cast<double>(p.left) / full.left, 0.01);
    EXPECT_NEAR(GetParam().rightRatio, static_cast<double>(p.right) / full.right, 0.01);
}

// A positive balance lowers the left side and a negative one the right, on top of the volume. In
// the last case the left gets -600 alone, while the right gets -600 - 600 = -1200, or -12 dB,
// which is 0.251.
INSTANTIATE_TEST_SUITE_P(VolumeAndBalance, AudioGain,
                         testing::Values(GainCase{-600, 0, 0.501, 0.501},        // -6 dB: half the amplitude
                                         GainCase{-2000, 0, 0.1, 0.1},          // -20 dB: a tenth
                                         GainCase{-10000, 0, 0.0, 0.0},         // silence
                                         GainCase{0, 10000, 0.0, 1.0},          // right only
                                         GainCase{0, -10000, 1.0, 0.0},         // left only
                                         GainCase{0, 600, 0.501, 1.0},          // the left side 6 dB down
                                         GainCase{-600, -600, 0.501, 0.251}));  // both

TEST_F(AudioFixture, PropertiesRejectValuesOutOfRange) {
    // Each refused value is one step outside its range: volume runs from -10000 to 0, and balance
    // ends at 10000.
    EXPECT_EQ(E_INVALIDARG, renderer->put_Volume(1));
    EXPECT_EQ(E_INVALIDARG, renderer->put_Volume(-10001));
    EXPECT_EQ(E_INVALIDARG, renderer->put_Balance(10001));
    EXPECT_EQ(S_OK, renderer->put_Volume(-2500));
    LONG value = 0;
    renderer->get_Volume(&value);
    EXPECT_EQ(-2500, value);
}

TEST_F(AudioFixture, PacedByTheClockAndTheClockMovesForward) {
    ComPtr<IReferenceClock> clock;
    // The renderer is itself the clock here, so it paces the chain by the time it reports.
    ASSERT_EQ(S_OK, renderer->QueryInterface(IReferenceClock::iid, clock.PutVoid()));
    chain.SetClock(clock.Get());
    ASSERT_EQ(S_OK, chain.Run(100000));
    std::this_thread::sleep_for(300ms);
    {
        // Paced: well short of the whole 2 s has been played after 0.3 s.
        std::lock_guard lock(mutex);
        // The limit is 72000 frames, or 1.5 s of sound. That leaves room for buffering and a slow
        // machine, yet an unpaced run would pass it.
        EXPECT_LT(peaks.frames, 96000u * 3 / 4);
    }
    REFERENCE_TIME a = 0, b = 0;
    clock->GetTime(&a);
    clock->GetTime(&b);
    // Two readings in a row may be equal; what must not happen is a step back.
    EXPECT_LE(a, b);
    EXPECT_TRUE(graph->WaitForEvent(EC_COMPLETE, 30s));
    std::lock_guard lock(mutex);
    EXPECT_EQ(96000u, peaks.frames);
}

TEST_F(AudioFixture, PauseHoldsTheSoundAndRunGoesOn) {
    ComPtr<IReferenceClock> clock = MakeCom<SystemClock>();
    chain.SetClock(clock.Get());
    // Pausing may report success before the change is complete, so any success code is accepted
    // here and GetState then waits for the renderer to settle.
    ASSERT_TRUE(SUCCEEDED(chain.Pause()));
    FILTER_STATE state;
    EXPECT_EQ(S_OK, renderer->GetState(10000, &state));
    std::this_thread::sleep_for(100ms);
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(0u, peaks.frames);  // nothing is played while paused
    }
    ASSERT_EQ(S_OK, chain.Run());
    EXPECT_TRUE(graph->WaitForEvent(EC_COMPLETE, 30s));
}


// A sound device that can be unplugged and plugged in again by the test; it
// plays at its rate by wall time.
struct FakeDevice {
    // Atomic because the test changes and reads these while the renderer is using the output. The
    // written count spans every output opened on the device, whereas FakeOutput's own count starts
    // afresh with each Open.
    std::atomic<bool> present{true};
    std::atomic<std::size_t> written{0};
};

class FakeOutput : public SoundOutput {
public:
    explicit FakeOutput(FakeDevice& device) : device_(device) {}
    bool Open(const std::string&, unsigned rate, unsigned) override {
        // Opening fails for as long as the device is away, so the renderer gets it back just by
        // trying again after the test has set present.
        if (!device_.present) return false;
        rate_ = rate;
        start_ = std::chrono::steady_clock::now();
        frames_ = 0;
        return true;
    }
    void Close() override {}
    bool Write(const std::int16_t*, std::size_t frames, const std::function<bool()>&) override {
        // The failed write is how the renderer learns of the loss. A good write takes all frames
        // at once without blocking; Delay accounts for the time they need to play.
        if (!device_.present) return false;
        device_.written += frames;
        frames_ += static_cast<long>(frames);
        return true;
    }
    long Delay() override {
        auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        // Frames written less those played since Open: at 48000 Hz, 4800 written and 50 ms gone
        // leave 4800 - 2400 = 2400. It stops at 0 when the sound has run dry.
        return std::max(0L, frames_ - static_cast<long>(elapsed * rate_));
    }
    void Drop() override { frames_ = 0; }

private:
    FakeDevice& device_;
    unsigned rate_ = 0;
    long frames_ = 0;
    std::chrono::steady_clock::time_point start_;
};

// Unplugged while playing: the graph hears of it, the sound goes on to the
// null output at the clock's pace (nothing is lost to the end of the stream),
// and when the device is back the graph hears that too and the sound returns.
TEST_F(AudioFixture, DeviceLostWhilePlayingIsReportedAndComesBack) {
    FakeDevice device;
    // Whatever device name the renderer asks for, it gets an output on this one fake device.
    AudioRenderer::SetOutputFactory([&device](const std::string&) { return std::make_unique<FakeOutput>(device); });
    ComPtr<IReferenceClock> clock;
    ASSERT_EQ(S_OK, renderer->QueryInterface(IReferenceClock::iid, clock.PutVoid()));
    chain.SetClock(clock.Get());
    ASSERT_EQ(S_OK, chain.Run(100000));
    auto waitFor = [](const std::function<bool()>& done) {
        // Polls for up to 500 * 10 ms, about 5 s, then asks once more so that a change during the
        // last sleep still counts.
        for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(10ms);
        return done();
    };
    // Loss and return share one event code; the test tells them apart by param2, expecting 1 for
    // the loss and 0 for the return.
    auto lostEvents = [this](LONG_PTR param2) {
        int n = 0;
        for (const auto& e : graph->Events())
            if (e.code == EC_DEVICE_LOST && e.param2 == param2) ++n;
        return n;
    };
    // Waits for real output first, so that the device goes away during playback and not before it
    // was opened.
    ASSERT_TRUE(waitFor([&] { return device.written > 0; }));

    device.present = false;
    ASSERT_TRUE(waitFor([&] { return lostEvents(1) == 1; }));
    auto events = graph->Events();
    auto lost = std::find_if(events.begin(), events.end(), [](const auto& e) { return e.code == EC_DEVICE_LOST; });
    EXPECT_EQ(lost->param1, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(renderer.Get())));
    std::size_t writtenWhenLost = device.written;
    std::this_thread::sleep_for(200ms);
    // While the device is away its count must stand still, even though the stream goes on.
    EXPECT_EQ(device.written, writtenWhenLost);

    device.present = true;
    ASSERT_TRUE(waitFor([&] { return lostEvents(0) == 1; }));
    EXPECT_TRUE(graph->WaitForEvent(EC_COMPLETE, 30s));
    chain.Stop();
    // The factory refers to the local device, so it must not be left in place for later tests.
    AudioRenderer::SetOutputFactory(nullptr);
    EXPECT_GT(device.written, writtenWhenLost);  // the sound came back
    EXPECT_EQ(lostEvents(1), 1);                 // reported once
    std::lock_guard lock(mutex);
    EXPECT_EQ(96000u, peaks.frames);             // every block went somewhere
}

}  // namespace
}  // namespace vantaro::test
