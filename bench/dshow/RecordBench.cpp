// Recording to Matroska (VP8 + Opus) at 1280×720, 30 pictures a second, as a live
// source delivers it: every 1/30 s a capture loop hands a picture and 1/30 s of
// 48 kHz stereo sound to the file writer through a queue of three buffers (what
// a capture device holds); a picture that finds the queue full is dropped, as a
// device would drop it. The writer keeps real time when nothing is dropped.
//
// Reports `dropped` (pictures the writer could not take in time), `written`
// (video packets in the file, by ffprobe), `encode_ms` and `worst_ms` (time the
// writer took per picture with its sound), `cpu_share` (processor time of the
// process over the wall time: how much of one core recording needs).
#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/base/OutputPinBase.h"
#include "platform/dshow/filters/writers/MediaFileWriter.h"
#include "platform/dshow/interfaces/Errors.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vantaro {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kRate = 30;
constexpr int kSeconds = 10;
constexpr int kSoundRate = 48000;
constexpr REFERENCE_TIME kFrame = 10000000 / kRate;
const CLSID kFeederClass = MakeGuid("{5C0A7E11-0000-4000-8000-00000000C0A1}");

// An output pin offering one type; the benchmark hands samples to the writer itself.
class Feeder : public FilterBase {
public:
    explicit Feeder(const AM_MEDIA_TYPE& type) : FilterBase(kFeederClass) {
        CopyMediaType(&type_, &type);
        AddPin(std::make_unique<OutputPinBase>(this, u"Output", 4));
    }
    ~Feeder() override { FreeMediaType(type_); }
    HRESULT CheckPinType(PinBase*, const AM_MEDIA_TYPE& mt) override {
        return MediaTypeMatches(mt, type_) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT GetPinType(PinBase*, int index, AM_MEDIA_TYPE* mt) override {
        return index == 0 ? CopyMediaType(mt, &type_) : VFW_S_NO_MORE_ITEMS;
    }

private:
    AM_MEDIA_TYPE type_{};
};

ComPtr<IPin> Pin(IBaseFilter* f, const char16_t* name) {
    ComPtr<IPin> p;
    f->FindPin(name, p.Put());
    return p;
}

AM_MEDIA_TYPE PictureType() {
    AM_MEDIA_TYPE mt{};
    mt.majortype = MEDIATYPE_Video;
    mt.subtype = MEDIASUBTYPE_I420;
    mt.formattype = FORMAT_VideoInfo;
    auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(AllocFormatBuffer(mt, sizeof(VIDEOINFOHEADER)));
    *vih = VIDEOINFOHEADER{};
    vih->AvgTimePerFrame = kFrame;
    vih->bmiHeader.biWidth = kWidth;
    vih->bmiHeader.biHeight = kHeight;
    vih->bmiHeader.biBitCount = 12;
    vih->bmiHeader.biCompression = 0x30323449;
    vih->bmiHeader.biSizeImage = kWidth * kHeight * 3 / 2;
    return mt;
}

AM_MEDIA_TYPE SoundType() {
    AM_MEDIA_TYPE mt{};
    mt.majortype = MEDIATYPE_Audio;
    mt.subtype = MEDIASUBTYPE_PCM;
    mt.formattype = FORMAT_WaveFormatEx;
    auto* wave = reinterpret_cast<WAVEFORMATEX*>(AllocFormatBuffer(mt, sizeof(WAVEFORMATEX)));
    *wave = WAVEFORMATEX{};
    wave->nChannels = 2;
    wave->nSamplesPerSec = kSoundRate;
    wave->wBitsPerSample = 16;
    wave->nBlockAlign = 4;
    wave->nAvgBytesPerSec = kSoundRate * 4;
    return mt;
}

// A second of pictures with movement in them: a gradient drifting, a box crossing
// it and a fine texture, so that every picture has new content to encode.
std::vector<std::vector<BYTE>> MovingPictures() {
    std::vector<std::vector<BYTE>> pictures(kRate);
    for (int f = 0; f < kRate; ++f) {
        auto& p = pictures[f];
        p.resize(static_cast<std::size_t>(kWidth) * kHeight * 3 / 2);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool box = x / 160 == (f * 8 / kRate) && y > 200 && y < 520;
                p[y * kWidth + x] = static_cast<BYTE>(box ? 235 : ((x + 4 * f) / 6 + y / 5 + ((x * 7 + y * 13) & 15)));
            }
        std::memset(p.data() + kWidth * kHeight, 128 + f, kWidth * kHeight / 2);
    }
    return pictures;
}

double CpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(use.ru_utime) + seconds(use.ru_stime);
}

int VideoPackets(const std::string& file) {
    std::string command = "ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets "
                          "-of default=nw=1:nk=1 '" + file + "'";
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) return -1;
    int packets = -1;
    if (std::fscanf(out, "%d", &packets) != 1) packets = -1;
    ::pclose(out);
    return packets;
}

void BM_RecordMatroska720p30(benchmark::State& state) {
    const std::string file = (std::filesystem::temp_directory_path() / "vantaro_bench_record.mkv").string();
    const auto pictures = MovingPictures();
    std::vector<BYTE> sound(kSoundRate / kRate * 4);
    for (std::size_t i = 0; i < sound.size() / 2; ++i)
        reinterpret_cast<std::int16_t*>(sound.data())[i] = static_cast<std::int16_t>(3000 * ((i / 50) % 2 ? 1 : -1));

    for (auto _ : state) {
        AM_MEDIA_TYPE pictureType = PictureType(), soundType = SoundType();
        auto video = MakeFilter<Feeder>(pictureType);
        auto audio = MakeFilter<Feeder>(soundType);
        auto writer = MakeFilter<MediaFileWriter>();
        std::u16string name(file.begin(), file.end());
        writer->SetFileName(name.c_str(), nullptr);
        Pin(video.Get(), u"Output")->Connect(Pin(writer.Get(), u"Video").Get(), nullptr);
        Pin(audio.Get(), u"Output")->Connect(Pin(writer.Get(), u"Audio").Get(), nullptr);
        if (FAILED(writer->Run(0))) {
            state.SkipWithError(writer->ErrorText().c_str());
            return;
        }
        auto* videoIn = dynamic_cast<InputPinBase*>(Pin(writer.Get(), u"Video").Get());
        auto* audioIn = dynamic_cast<InputPinBase*>(Pin(writer.Get(), u"Audio").Get());

        // The device's buffers, taken by the writer on a thread of its own.
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<int> buffers;
        bool ended = false;
        double encodeTotal = 0, encodeWorst = 0;
        std::thread taker([&] {
            for (;;) {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return ended || !buffers.empty(); });
                if (buffers.empty()) return;
                const int n = buffers.front();
                lock.unlock();
                auto t0 = std::chrono::steady_clock::now();
                auto picture = std::make_shared<MediaSample>();
                picture->SetSize(pictures[n % kRate].size());
                std::memcpy(picture->GetPointer(), pictures[n % kRate].data(), picture->GetSize());
                picture->SetTime(n * kFrame, (n + 1) * kFrame);
                writer->ReceiveSample(videoIn, picture);
                auto block = std::make_shared<MediaSample>();
                block->SetSize(sound.size());
                std::memcpy(block->GetPointer(), sound.data(), sound.size());
                block->SetTime(n * kFrame, (n + 1) * kFrame);
                writer->ReceiveSample(audioIn, block);
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                encodeTotal += ms;
                encodeWorst = std::max(encodeWorst, ms);
                lock.lock();
                buffers.pop_front();
            }
        });

        int dropped = 0;
        const double cpu0 = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        for (int n = 0; n < kRate * kSeconds; ++n) {
            std::this_thread::sleep_until(start + std::chrono::microseconds(n * 1000000 / kRate));
            std::lock_guard lock(mutex);
            if (buffers.size() >= 3) {
                ++dropped;
                continue;
            }
            buffers.push_back(n);
            changed.notify_all();
        }
        {
            std::lock_guard lock(mutex);
            ended = true;
            changed.notify_all();
        }
        taker.join();
        writer->ReceiveEndOfStream(videoIn);
        writer->ReceiveEndOfStream(audioIn);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu = CpuSeconds() - cpu0;
        writer->Stop();
        Pin(video.Get(), u"Output")->Disconnect();
        Pin(audio.Get(), u"Output")->Disconnect();
        Pin(writer.Get(), u"Video")->Disconnect();
        Pin(writer.Get(), u"Audio")->Disconnect();
        FreeMediaType(pictureType);
        FreeMediaType(soundType);

        const int taken = kRate * kSeconds - dropped;
        state.SetIterationTime(wall);
        state.counters["dropped"] = dropped;
        state.counters["written"] = VideoPackets(file);
        state.counters["encode_ms"] = taken ? encodeTotal / taken : 0;
        state.counters["worst_ms"] = encodeWorst;
        state.counters["cpu_share"] = cpu / wall;
        if (!writer->ErrorText().empty()) state.SkipWithError(writer->ErrorText().c_str());
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_RecordMatroska720p30)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vantaro

BENCHMARK_MAIN();
