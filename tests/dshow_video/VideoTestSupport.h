// What the video tests share: an event sink standing in for the graph, a playing
// chain file source -> decoder -> [overlay mixer] -> video renderer built by hand,
// and reading real screen pixels.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/dshow/interfaces/VideoInterfaces.h"
#include "tests/support/ScreenTestSupport.h"

#include <QImage>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace vantaro::test {

class EventSink : public ComObject<IFilterGraph, IMediaEventSink> {
public:
    HRESULT Notify(LONG code, LONG_PTR, LONG_PTR) override;
    bool Has(LONG code) const;
    HRESULT AddFilter(IBaseFilter*, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT RemoveFilter(IBaseFilter*) override { return E_NOTIMPL; }
    HRESULT EnumFilters(IEnumFilters**) override { return E_NOTIMPL; }
    HRESULT FindFilterByName(LPCWSTR, IBaseFilter**) override { return E_NOTIMPL; }
    HRESULT ConnectDirect(IPin*, IPin*, const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    HRESULT Reconnect(IPin*) override { return E_NOTIMPL; }
    HRESULT Disconnect(IPin*) override { return E_NOTIMPL; }
    HRESULT SetDefaultSyncSource() override { return E_NOTIMPL; }

private:
    mutable std::mutex mutex_;
    std::vector<LONG> codes_;
};

std::string FixturePath(const std::string& name);
ComPtr<IPin> PinNamed(IBaseFilter* filter, const std::u16string& name);
ComPtr<IBaseFilter> Create(const CLSID& clsid);

// source -> decoder -> renderer, connected by IPin::Connect; the destructor stops the
// filters and breaks every connection.
struct Playback {
    explicit Playback(const std::string& file);
    ~Playback();
    // Puts the overlay mixer between the decoder and the renderer (Disconnect/Connect).
    HRESULT InsertMixer();
    HRESULT Pause();   // waits for the pre-roll
    HRESULT Run();
    void Stop();
    void SetNoClock();

    ComPtr<EventSink> sink;
    ComPtr<IBaseFilter> source, decoder, mixer, renderer;
    ComPtr<IVideoWindow> window;
    HWND hwnd = nullptr;
};

// The renderer window's client area on screen.
RECT ScreenRectOf(HWND hwnd);
// How many pixels of the image are exactly this colour.
int CountColour(const QImage& image, COLORREF colour);
// How many distinct colours (coarsely binned) the image has.
int DistinctColours(const QImage& image);

}  // namespace vantaro::test
