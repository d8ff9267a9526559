/*
 * Builds a small playback chain by hand and drives it without a real graph: the filters join an
 * event sink that merely records event codes, and the pins are connected one by one. State changes
 * go from the renderer back to the source, so that each filter is ready before data can reach it.
 * A mixer, if wanted, has to be inserted after construction and before the chain is paused or run.
 * The remaining helpers turn a window into a screen rectangle and reduce a grabbed image to
 * numbers a test can compare.
 */
#include "VideoTestSupport.h"

#include "platform/com/CoCreateInstance.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/win/loop/Gui.h"
#include "platform/win/windows/WindowPlacement.h"
#include "platform/win/windows/WindowTree.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <set>

namespace vantaro::test {

// Filters may report from their streaming threads while the test polls Has, so both take the
// mutex.
HRESULT EventSink::Notify(LONG code, LONG_PTR, LONG_PTR) {
    std::lock_guard lock(mutex_);
    codes_.push_back(code);
    return S_OK;
}

bool EventSink::Has(LONG code) const {
    std::lock_guard lock(mutex_);
    return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

std::string FixturePath(const std::string& name) { return std::string(VANTARO_FIXTURE_DIR) + "/" + name; }

// The result of FindPin is dropped; a name that is not found shows up as a null pointer.
ComPtr<IPin> PinNamed(IBaseFilter* filter, const std::u16string& name) {
    ComPtr<IPin> pin;
    filter->FindPin(name.c_str(), pin.Put());
    return pin;
}

ComPtr<IBaseFilter> Create(const CLSID& clsid) {
    RegisterMediaClasses();
    ComPtr<IBaseFilter> filter;
    CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IBaseFilter::iid, filter.PutVoid());
    return filter;
}

Playback::Playback(const std::string& file) : sink(MakeCom<EventSink>()) {
    source = Create(CLSID_FFmpegSource);
    decoder = Create(CLSID_FFmpegVideoDecoder);
    renderer = Create(CLSID_VideoRenderer);
    // The sink takes the graph's place here, which is how the filters find somewhere to send their
    // events.
    for (auto* f : {source.Get(), decoder.Get(), renderer.Get()}) f->JoinFilterGraph(sink.Get(), u"filter");
    ComPtr<IFileSourceFilter> load;
    source->QueryInterface(IFileSourceFilter::iid, load.PutVoid());
    std::u16string path = Utf8ToUtf16(FixturePath(file)).value_or(u"");
    load->Load(path.c_str(), nullptr);
    if (auto out = PinNamed(source.Get(), u"Video")) out->Connect(PinNamed(decoder.Get(), u"Input").Get(), nullptr);
    PinNamed(decoder.Get(), u"Output")->Connect(PinNamed(renderer.Get(), u"Input").Get(), nullptr);
    renderer->QueryInterface(IVideoWindow::iid, window.PutVoid());
    static int serial = 0;
    // The serial number makes each caption unique in the process ("video test 1", then "video test
    // 2"), so the search below cannot pick the window of another Playback.
    const std::string caption = "video test " + std::to_string(++serial);
    window->put_Caption(Utf8ToUtf16(caption).value_or(u"").c_str());
    hwnd = FindWindowEx(nullptr, nullptr, "VideoRenderer", caption.c_str());
}

// Stops first, because pins refuse to disconnect while their filter is active. Leaving the graph
// comes last, while the sink still exists; it is declared before the filters and so is also
// released after them.
Playback::~Playback() {
    Stop();
    for (auto* f : {source.Get(), decoder.Get(), mixer.Get(), renderer.Get()}) {
        if (!f) continue;
        ComPtr<IEnumPins> pins;
        f->EnumPins(pins.Put());
        ComPtr<IPin> pin;
        while (pins->Next(1, pin.Put(), nullptr) == S_OK) pin->Disconnect();
        f->SetSyncSource(nullptr);
        f->JoinFilterGraph(nullptr, nullptr);
    }
    Settle(20);
}

HRESULT Playback::InsertMixer() {
    mixer = Create(CLSID_OverlayMixer);
    mixer->JoinFilterGraph(sink.Get(), u"Overlay Mixer");
    ComPtr<IPin> in = PinNamed(renderer.Get(), u"Input");
    ComPtr<IPin> upstream;
    // The peer has to be read before disconnecting, as the pin forgets it then. Each end keeps its
    // own connection, so both are disconnected.
    HRESULT hr = in->ConnectedTo(upstream.Put());
    if (FAILED(hr)) return hr;
    in->Disconnect();
    upstream->Disconnect();
    hr = upstream->Connect(PinNamed(mixer.Get(), u"Input0").Get(), nullptr);
    if (FAILED(hr)) return hr;
    return PinNamed(mixer.Get(), u"Output")->Connect(in.Get(), nullptr);
}

void Playback::SetNoClock() {
    for (auto* f : {source.Get(), decoder.Get(), mixer.Get(), renderer.Get()})
        if (f) f->SetSyncSource(nullptr);
}

HRESULT Playback::Pause() {
    for (auto* f : {renderer.Get(), mixer.Get(), decoder.Get(), source.Get()}) {
        if (!f) continue;
        HRESULT hr = f->Pause();
        if (FAILED(hr)) return hr;
    }
    FILTER_STATE state;
    HRESULT hr = VFW_S_STATE_INTERMEDIATE;
    // GetState keeps answering VFW_S_STATE_INTERMEDIATE until a picture has arrived. On a timeout
    // that code stays in hr and is returned, so callers must compare with S_OK.
    WaitUntil([&] { return (hr = renderer->GetState(0, &state)) == S_OK; });
    Settle();
    return hr;
}

HRESULT Playback::Run() {
    for (auto* f : {renderer.Get(), mixer.Get(), decoder.Get(), source.Get()}) {
        if (!f) continue;
        HRESULT hr = f->Run(0);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

void Playback::Stop() {
    // Stopping the renderer first releases an upstream thread that is blocked delivering to it.
    for (auto* f : {renderer.Get(), mixer.Get(), decoder.Get(), source.Get()})
        if (f) f->Stop();
}

RECT ScreenRectOf(HWND hwnd) {
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    RECT client{};
    GetClientRect(hwnd, &client);
    // A client rectangle starts at 0, 0, so right and bottom are its width and height: origin 40,
    // 60 and size 320 by 240 give 40, 60, 360, 300.
    return RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

int CountColour(const QImage& image, COLORREF colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QRgb p = image.pixel(x, y);
            // QRgb and COLORREF store red and blue in opposite order, so the pixel is rebuilt with
            // RGB before comparing.
            if (RGB(qRed(p), qGreen(p), qBlue(p)) == colour) ++n;
        }
    return n;
}

int DistinctColours(const QImage& image) {
    std::set<int> bins;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            QRgb p = image.pixel(x, y);
            // Eight levels per channel make a nine-bit key, at most 512 bins: 255, 128, 0 becomes
            // 7, 4, 0 and so 448 + 32 = 480. Slight noise mostly stays within one bin.
            bins.insert((qRed(p) / 32) << 6 | (qGreen(p) / 32) << 3 | (qBlue(p) / 32));
        }
    return static_cast<int>(bins.size());
}

}  // namespace vantaro::test
