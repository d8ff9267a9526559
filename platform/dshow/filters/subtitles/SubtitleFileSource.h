// The subtitle file beside a media file as a source of its own: the graph adds one
// for each such file when it renders the media file, so its lines show as a
// subtitle track over the picture (shown from the start: the user put it there).
//
// Load reads the whole file (SubtitleFile.h: its bounds, and what was left out,
// which ILoadNotes tells). One output pin "Subtitle": MEDIATYPE_Subtitle /
// MEDIASUBTYPE_CodecPacket with the file's codec and style header, one line per
// sample, times as the file source gives them (segment-relative, divided by the
// rate), the stop its end.
//
// A file of lines costs nothing to read ahead, but what is read ahead becomes
// pictures held downstream; so lines go out only up to kLead ahead of the clock
// (while paused, of where the clock stood; without a clock, all at once). Seeking (IMediaSeeking, with the media
// file's source, as the graph does for every source) starts a new segment with the
// lines still up at the new place. The source has no length of its own (duration 0):
// the media file's is the graph's.
#pragma once

#include "platform/dshow/base/SeekingPushSource.h"
#include "platform/dshow/filters/subtitles/SubtitleFile.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/dshow/interfaces/LoadNotes.h"

#include <atomic>
#include <string>

namespace vantaro {

class SubtitleFileSource : public SeekingPushSource, public IFileSourceFilter, public ILoadNotes {
public:
    static constexpr REFERENCE_TIME kLead = 20000000;  // 2 s

    SubtitleFileSource();
    ~SubtitleFileSource() override;

    HRESULT QueryInterface(REFIID riid, void** ppv) override { return FilterBase::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return FilterBase::AddRef(); }
    ULONG Release() override { return FilterBase::Release(); }

    // IFileSourceFilter: once per filter, while stopped. pmt is ignored.
    HRESULT Load(LPCWSTR pszFileName, const AM_MEDIA_TYPE* pmt) override;
    HRESULT GetCurFile(LPWSTR* ppszFileName, AM_MEDIA_TYPE* pmt) override;
    // ILoadNotes
    std::vector<std::string> LoadNotes() const override { return file_.notes; }

    // IMediaSeeking (the rest is SeekingPushSource's): no length of its own (0),
    // and another time format is VFW_E_NO_TIME_FORMAT.
    HRESULT SetTimeFormat(const GUID* pFormat) override;
    HRESULT GetDuration(LONGLONG* pDuration) override;

    HRESULT CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) override;
    HRESULT GetPinType(PinBase* pin, int index, AM_MEDIA_TYPE* mt) override;

protected:
    void* QueryOther(REFIID riid) override;
    HRESULT OnActive() override;
    HRESULT OnPause() override;

private:
    HRESULT Reposition(Segment* segment) override;
    Reader MakeReader() override;
    void OnReaderStopped() override;
    // One step of the reader (always waited for: it may use the filter).
    bool Step();
    // Seeking hooks: loaded once the pin is there; every way of seeking, to follow
    // the media file's source.
    bool HasMedia() const override { return pin_ != nullptr; }
    DWORD SeekingCapabilities() const override;
    LONGLONG Duration() const override { return 0; }
    LONGLONG CurrentPosition() const override;
    LONGLONG StopPosition() const override { return stop_; }
    void SetStopPosition(LONGLONG stop) override { stop_ = stop; }
    void MoveTo(LONGLONG position) override { position_ = position; }

    std::u16string fileName_;
    SubtitleFile file_;
    AM_MEDIA_TYPE type_{};
    OutputPinBase* pin_ = nullptr;

    std::atomic<LONGLONG> position_{0};  // start of the current segment, media time
    std::atomic<LONGLONG> stop_{INT64_MAX};
    std::atomic<REFERENCE_TIME> played_{0};  // stream time reached in this segment
    std::size_t next_ = 0;         // the reader's next line
    REFERENCE_TIME horizon_ = 0;   // the reader sends lines starting up to here (stream time)
};

}  // namespace vantaro
