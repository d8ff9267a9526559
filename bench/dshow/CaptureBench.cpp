// Screen capture with preview: a 1280×720 X screen (an Xvfb of its own) captured at
// 30 fps through the video device source into the video renderer's window on the
// display, against the device library's own command line capturing the same screen
// into its null output. Each run lasts kSeconds; "cpu_ratio" is the processor time of
// the graph's process over that of the command line (target <= 1.1), "ffmpeg_cpu_s"
// and "graph_cpu_s" the two times, "capture_only_cpu_s" the graph's time with a sink
// that drops every picture instead of the preview (the capture's own share), and for
// that run "fps" and "latency_mean_ms" / "latency_max_ms", how long after its capture
// a picture reached the sink (target: at most two frame intervals, 66.7 ms). Needs a display ($DISPLAY)
// for the preview window, and Xvfb and ffmpeg on the path.
#include "platform/com/CoCreateInstance.h"
#include "platform/dshow/base/FilterBase.h"
#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/devices/DeviceMoniker.h"
#include "platform/dshow/interfaces/BuilderInterfaces.h"
#include "platform/dshow/interfaces/CaptureInterfaces.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/dshow/interfaces/VideoInterfaces.h"
#include "platform/win/loop/Gui.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>

#include <algorithm>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vantaro {
namespace {

constexpr int kSeconds = 10;
using Clock = std::chrono::steady_clock;

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Takes every picture and drops it: the capture's own cost, without a preview. It
// notes how long after its capture each picture arrived (stream time now less the
// picture's start).
class NullSink : public FilterBase {
public:
    std::atomic<long long> pictures{0};
    std::atomic<long long> latencySum{0};
    std::atomic<long long> latencyMax{0};

    NullSink() : FilterBase(MakeGuid("{6A1E3B70-7C0D-4E8F-9A41-2B5D8C3F7E10}")) {
        AddPin(std::make_unique<InputPinBase>(this, u"In"));
    }
    HRESULT CheckPinType(PinBase*, const AM_MEDIA_TYPE& mt) override {
        return mt.majortype == MEDIATYPE_Video ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT ReceiveSample(InputPinBase*, const SamplePtr& sample) override {
        REFERENCE_TIME now = 0;
        if (!sample->HasTime() || !StreamTime(&now)) return S_OK;
        const long long late = now - sample->Start();
        ++pictures;
        latencySum += late;
        if (late > latencyMax) latencyMax = late;
        return S_OK;
    }
};

// An Xvfb of 1280×720 for the capture; its display (":N"), or "" when it did not start.
std::string StartScreen(pid_t* server) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return "";
    *server = fork();
    if (*server == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(fds[1], 3);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x720x24", "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    return number.empty() ? "" : ":" + number;
}

double FfmpegCpu(const std::string& display) {
    const double before = CpuSeconds(RUSAGE_CHILDREN);
    const std::string command = "ffmpeg -nostdin -loglevel error -f x11grab -framerate 30 -video_size 1280x720 -i " +
                                display + ".0 -t " + std::to_string(kSeconds) + " -f null - </dev/null";
    if (std::system(command.c_str()) != 0) return -1;
    return CpuSeconds(RUSAGE_CHILDREN) - before;
}

struct Delivery {
    double fps = 0;
    double meanLatencyMs = 0;
    double maxLatencyMs = 0;
};

// The graph's run, with preview or into a null sink (then *delivery says how the
// pictures came); -1 when it could not be built.
double GraphCpu(const std::string& display, bool preview, Delivery* delivery = nullptr) {
    ComPtr<IGraphBuilder> graph;
    ComPtr<ICaptureGraphBuilder2> builder;
    CoCreateInstanceAs(CLSID_FilterGraph, graph.Put());
    CoCreateInstanceAs(CLSID_CaptureGraphBuilder2, builder.Put());
    if (!graph || !builder || FAILED(builder->SetFiltergraph(graph.Get()))) return -1;
    const std::string path = "x11grab:" + display + ".0";
    const std::u16string wide(path.begin(), path.end());
    ComPtr<IMoniker> moniker;
    ComPtr<IBaseFilter> source;
    if (FAILED(CreateDeviceMoniker(CLSID_VideoInputDeviceCategory, wide.c_str(), moniker.Put())) ||
        FAILED(moniker->BindToObject(nullptr, nullptr, IBaseFilter::iid, source.PutVoid())) ||
        FAILED(graph->AddFilter(source.Get(), u"Screen")))
        return -1;
    ComPtr<NullSink> sink;
    if (!preview) {
        sink = MakeFilter<NullSink>();
        graph->AddFilter(sink.Get(), u"Null");
    }
    IBaseFilter* renderer = sink ? static_cast<IBaseFilter*>(sink.Get()) : nullptr;
    if (FAILED(builder->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, source.Get(), nullptr, renderer)))
        return -1;
    ComPtr<IMediaControl> control;
    QueryInterfaceAs(graph.Get(), control.Put());
    ComPtr<IVideoWindow> window;
    builder->FindInterface(&LOOK_DOWNSTREAM_ONLY, nullptr, source.Get(), IVideoWindow::iid, window.PutVoid());
    if (window) window->SetWindowPosition(0, 0, 1280, 720);
    const double before = CpuSeconds(RUSAGE_SELF);
    control->Run();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kSeconds);
    while (std::chrono::steady_clock::now() < end) {
        ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    control->Stop();
    const double cpu = CpuSeconds(RUSAGE_SELF) - before;
    if (sink && delivery && sink->pictures > 0) {
        delivery->fps = static_cast<double>(sink->pictures) / kSeconds;
        delivery->meanLatencyMs = static_cast<double>(sink->latencySum) / static_cast<double>(sink->pictures) / 1e4;
        delivery->maxLatencyMs = static_cast<double>(sink->latencyMax) / 1e4;
    }
    return cpu;
}

void Fill(::Display* x, unsigned colour) {
    const Window root = DefaultRootWindow(x);
    GC gc = XCreateGC(x, root, 0, nullptr);
    XSetForeground(x, gc, colour);
    XFillRectangle(x, root, gc, 0, 0, 1280, 720);
    XFreeGC(x, gc);
    XSync(x, False);
}

unsigned PixelAt(::Display* x, int px, int py) {
    XImage* image = XGetImage(x, DefaultRootWindow(x), px, py, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    const unsigned pixel = static_cast<unsigned>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

// Whether two 0xRRGGBB colours differ by little in each channel (the preview converts).
bool Near(unsigned a, unsigned b) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
        if (d > 24 || d < -24) return false;
    }
    return true;
}

// From a change of the captured screen to the change showing in the preview window on
// the display, over kChanges changes: "latency_mean_ms", "latency_max_ms" (target at
// most two frame intervals, 66.7 ms at 30 fps; a change waits up to one interval for
// the next capture).
void BM_ScreenToPreviewLatency(benchmark::State& state) {
    constexpr int kChanges = 20;
    pid_t server = -1;
    const std::string display = StartScreen(&server);
    ::Display* captured = display.empty() ? nullptr : XOpenDisplay(display.c_str());
    ::Display* shown = XOpenDisplay(nullptr);
    ComPtr<IGraphBuilder> graph;
    ComPtr<ICaptureGraphBuilder2> builder;
    CoCreateInstanceAs(CLSID_FilterGraph, graph.Put());
    CoCreateInstanceAs(CLSID_CaptureGraphBuilder2, builder.Put());
    const std::string path = "x11grab:" + display + ".0";
    const std::u16string wide(path.begin(), path.end());
    ComPtr<IMoniker> moniker;
    ComPtr<IBaseFilter> source;
    if (!captured || !shown || !graph || !builder || FAILED(builder->SetFiltergraph(graph.Get())) ||
        FAILED(CreateDeviceMoniker(CLSID_VideoInputDeviceCategory, wide.c_str(), moniker.Put())) ||
        FAILED(moniker->BindToObject(nullptr, nullptr, IBaseFilter::iid, source.PutVoid())) ||
        FAILED(graph->AddFilter(source.Get(), u"Screen")) ||
        FAILED(builder->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, source.Get(), nullptr, nullptr))) {
        state.SkipWithError("the capture graph could not be built");
    } else {
        ComPtr<IMediaControl> control;
        QueryInterfaceAs(graph.Get(), control.Put());
        ComPtr<IVideoWindow> window;
        builder->FindInterface(&LOOK_DOWNSTREAM_ONLY, nullptr, source.Get(), IVideoWindow::iid, window.PutVoid());
        if (window) window->SetWindowPosition(0, 0, 640, 360);
        Fill(captured, 0x000000);
        control->Run();
        double sum = 0, worst = 0;
        int seen = 0;
        for (auto _ : state) {
            for (int i = 0; i < kChanges; ++i) {
                const unsigned colour = i % 2 ? 0x2040C0 : 0xC04020;
                // Let the previous change settle and the next capture come at any phase.
                for (auto until = Clock::now() + std::chrono::milliseconds(150 + 7 * i); Clock::now() < until;) {
                    ProcessMessages();
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                Fill(captured, colour);
                const auto changed = Clock::now();
                while (Clock::now() - changed < std::chrono::seconds(1)) {
                    ProcessMessages();
                    if (Near(PixelAt(shown, 100, 100), colour)) {  // away from the captured pointer
                        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - changed).count();
                        sum += ms;
                        worst = std::max(worst, ms);
                        ++seen;
                        break;
                    }
                }
            }
        }
        control->Stop();
        state.counters["latency_mean_ms"] = seen ? sum / seen : 0;
        state.counters["latency_max_ms"] = worst;
        state.counters["changes_seen"] = seen;
    }
    if (captured) XCloseDisplay(captured);
    if (shown) XCloseDisplay(shown);
    if (server > 0) {
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
    }
}
BENCHMARK(BM_ScreenToPreviewLatency)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_ScreenCaptureWithPreview(benchmark::State& state) {
    pid_t server = -1;
    const std::string display = StartScreen(&server);
    if (display.empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    double ffmpeg = 0, ours = 0, alone = 0;
    Delivery delivery;
    for (auto _ : state) {
        ffmpeg = FfmpegCpu(display);
        ours = GraphCpu(display, true);
        alone = GraphCpu(display, false, &delivery);
    }
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);
    if (ffmpeg <= 0 || ours < 0) {
        state.SkipWithError("a capture did not run");
        return;
    }
    state.counters["ffmpeg_cpu_s"] = ffmpeg;
    state.counters["graph_cpu_s"] = ours;
    state.counters["cpu_ratio"] = ours / ffmpeg;
    state.counters["capture_only_cpu_s"] = alone;
    state.counters["fps"] = delivery.fps;
    state.counters["latency_mean_ms"] = delivery.meanLatencyMs;
    state.counters["latency_max_ms"] = delivery.maxLatencyMs;
}
BENCHMARK(BM_ScreenCaptureWithPreview)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace vantaro

int main(int argc, char** argv) {
    vantaro::InitGui(argc, argv);
    vantaro::RegisterMediaClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
