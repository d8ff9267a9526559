/*
 * Serves the lines of a loaded subtitle file as a seekable push source with one output pin. Load
 * reads the file, builds the media type and creates the pin, whose presence then marks the filter
 * as loaded. Reposition picks the first line for a new segment, and the reader calls Step to send
 * one line, wait or end the stream. Times are kept as media time in the file and in position_, and
 * become segment time divided by the rate only as a sample is made. position_, stop_ and played_
 * are atomics shared between seeking and the reader.
 */
#include "platform/dshow/filters/subtitles/SubtitleFileSource.h"

#include "platform/dshow/base/CurrentFile.h"
#include "platform/dshow/base/MediaFileCheck.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/base/OutputPinBase.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/com/TaskMem.h"
#include "platform/com/Utf16.h"

extern "C" {
#include <libavutil/avutil.h>
}

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace vantaro {

namespace {

constexpr std::size_t kQueue = 8;
constexpr auto kIdle = std::chrono::milliseconds(40);  // a step's nap while nothing is due (lines go 2 s ahead)

}  // namespace

SubtitleFileSource::SubtitleFileSource() : SeekingPushSource(CLSID_SubtitleFileSource, std::nullopt) {}

SubtitleFileSource::~SubtitleFileSource() { FreeMediaType(type_); }

// Each cast matters: the result is a void pointer, and with several base classes each interface
// sits at its own address within the object.
void* SubtitleFileSource::QueryOther(REFIID riid) {
    if (IFileSourceFilter::Implements(riid)) return static_cast<IFileSourceFilter*>(this);
    if (IMediaSeeking::Implements(riid)) return static_cast<IMediaSeeking*>(this);
    if (ILoadNotes::Implements(riid)) return static_cast<ILoadNotes*>(this);
    return nullptr;
}

// ---- loading ---------------------------------------------------------------

HRESULT SubtitleFileSource::Load(LPCWSTR pszFileName, const AM_MEDIA_TYPE*) {
    if (!pszFileName) return E_POINTER;
    // pin_ is set only at the end of a successful load, so a load that failed can be tried again.
    if (pin_) return E_UNEXPECTED;
    if (State() != State_Stopped) return VFW_E_WRONG_STATE;
    HRESULT hr = CheckMediaFile(pszFileName);
    if (FAILED(hr)) return hr;
    const std::u16string name(WideView(pszFileName));
    const std::optional<std::string> path = Utf16ToUtf8(name);
    if (!path) return E_INVALIDARG;
    SubtitleFile file;
    hr = ReadSubtitleFile(*path, &file);
    // Copied before the result is checked, so that LoadNotes can explain a refused file.
    file_.notes = file.notes;
    if (FAILED(hr)) return hr;

    AM_MEDIA_TYPE type{};
    type.majortype = MEDIATYPE_Subtitle;
    type.subtype = MEDIASUBTYPE_CodecPacket;
    type.formattype = FORMAT_CodecParameters;
    // One block holds the fixed CODEC_FORMAT followed directly by the extradata, with cbExtradata
    // giving the length of that tail.
    BYTE* block = AllocFormatBuffer(type, static_cast<ULONG>(sizeof(CODEC_FORMAT) + file.header.size()));
    if (!block) return E_OUTOFMEMORY;
    CODEC_FORMAT format;
    format.codecId = file.codecId;
    format.mediaKind = AVMEDIA_TYPE_SUBTITLE;
    format.timeBaseDen = 10000000;
    format.cbExtradata = static_cast<DWORD>(file.header.size());
    std::memcpy(block, &format, sizeof(format));
    if (!file.header.empty()) std::memcpy(block + sizeof(format), file.header.data(), file.header.size());

    file_ = std::move(file);
    // type_ takes over the format block here, and the destructor frees it.
    type_ = type;
    fileName_ = name;
    auto pin = std::make_unique<OutputPinBase>(this, u"Subtitle", kQueue);
    // The pin is handed to the filter by AddPin; pin_ is only a plain pointer for reaching it.
    pin_ = pin.get();
    AddPin(std::move(pin));
    return S_OK;
}

HRESULT SubtitleFileSource::GetCurFile(LPWSTR* ppszFileName, AM_MEDIA_TYPE* pmt) {
    return AnswerCurrentFile(static_cast<bool>(pin_), fileName_, ppszFileName, pmt);
}

HRESULT SubtitleFileSource::CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) {
    return pin_ && pin == pin_ && MediaTypeMatches(mt, type_) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT SubtitleFileSource::GetPinType(PinBase* pin, int index, AM_MEDIA_TYPE* mt) {
    if (!mt) return E_POINTER;
    if (!pin_ || pin != pin_ || index != 0) return VFW_S_NO_MORE_ITEMS;
    return CopyMediaType(mt, &type_);
}

// ---- reading -----------------------------------------------------------------

HRESULT SubtitleFileSource::OnActive() {
    if (!pin_) return VFW_E_NOT_CONNECTED;
    return PushSourceBase::OnActive();
}

// Keeps the stream time reached, for CurrentPosition to use when StreamTime has no answer. Times
// before zero count as nothing played.
HRESULT SubtitleFileSource::OnPause() {
    REFERENCE_TIME now = 0;
    if (StreamTime(&now)) played_ = std::max<REFERENCE_TIME>(now, 0);
    return S_OK;
}

HRESULT SubtitleFileSource::Reposition(Segment* segment) {
    const LONGLONG at = position_;
    // The first line still up at `at` (lines without an end last until the next one).
    const auto& lines = file_.lines;
    next_ = lines.size();
    // Scans from the beginning because stops are not in order. With lines at 0-5 s and 3-10 s, a
    // seek to 4 s starts at the first; a seek to 6 s starts at the second.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const REFERENCE_TIME end =
            lines[i].stop > lines[i].start ? lines[i].stop : i + 1 < lines.size() ? lines[i + 1].start : INT64_MAX;
        if (end > at) {
            next_ = i;
            break;
        }
    }
    // Lets lines in the first 2 s of the segment go out before the clock has moved.
    horizon_ = kLead;
    played_ = 0;
    segment->start = at;
    segment->stop = stop_;
    segment->rate = Rate();
    return S_OK;
}

PushSourceBase::Reader SubtitleFileSource::MakeReader() {
    return [this](ReaderLink&) { return Step(); };
}

// Returns true to be called again and false once the reader is done.
bool SubtitleFileSource::Step() {
    const auto& lines = file_.lines;
    // Both sides are media time, so the stop is compared before the rate is applied.
    if (next_ >= lines.size() || lines[next_].start >= stop_) {
        pin_->DeliverEndOfStream();
        return false;
    }
    REFERENCE_TIME now = 0;
    if (!Clock()) {
        horizon_ = INT64_MAX;  // the graph runs as fast as it can
    } else if (StreamTime(&now)) {
        played_ = std::max<REFERENCE_TIME>(now, 0);
        // The horizon never moves back within a segment, and it stays where it was while
        // StreamTime gives no time.
        horizon_ = std::max(horizon_, now + kLead);
    }
    const SubtitleLine& line = lines[next_];
    const double rate = Rate();
    const LONGLONG at = position_;
    // With the segment at 10 s and rate 2, a line at 13 s starts at 1.5 s. A line already up at
    // the seek point, say from 9 s, gets the negative start -0.5 s.
    const auto start = static_cast<REFERENCE_TIME>((line.start - at) / rate);
    // next_ is left alone here, so the same line is tried again after the nap. Testing for a full
    // queue first keeps this step from delivering into one.
    if (start > horizon_ || pin_->Queue().Full()) {
        std::this_thread::sleep_for(kIdle);
        return true;
    }
    auto sample = std::make_shared<MediaSample>();
    sample->Assign(reinterpret_cast<const BYTE*>(line.data.data()), line.data.size());
    const REFERENCE_TIME stop = line.stop > line.start ? static_cast<REFERENCE_TIME>((line.stop - at) / rate) : start;
    sample->SetTime(start, stop);
    sample->SetSyncPoint(true);
    ++next_;
    const HRESULT hr = pin_->Deliver(std::move(sample));
    // S_FALSE from downstream ends the reading just as a failure does.
    return SUCCEEDED(hr) && hr != S_FALSE;
}

void SubtitleFileSource::OnReaderStopped() {
    // Stopping keeps the place reached, as the media file's source does.
    position_ = CurrentPosition();
    // Cleared only after CurrentPosition has used it: position_ now includes the time played,
    // which would otherwise be counted twice.
    played_ = 0;
}

// ---- seeking -----------------------------------------------------------------

DWORD SubtitleFileSource::SeekingCapabilities() const {
    // Whatever the media file's source can do, the lines can follow.
    return AM_SEEKING_CanGetCurrentPos | AM_SEEKING_CanGetStopPos | AM_SEEKING_CanGetDuration |
           AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards | AM_SEEKING_CanSeekBackwards;
}

HRESULT SubtitleFileSource::SetTimeFormat(const GUID* pFormat) {
    if (!pFormat) return E_POINTER;
    return *pFormat == TIME_FORMAT_MEDIA_TIME ? S_OK : VFW_E_NO_TIME_FORMAT;
}

HRESULT SubtitleFileSource::GetDuration(LONGLONG* pDuration) {
    if (!pDuration) return E_POINTER;
    *pDuration = 0;
    return S_OK;
}

// Stream time runs at the clock's pace, so it is multiplied by the rate to get back to media time:
// a segment from 10 s, 4 s played at rate 2, gives 18 s. While stopped, position_ alone is the
// answer.
LONGLONG SubtitleFileSource::CurrentPosition() const {
    if (State() == State_Stopped) return position_;
    REFERENCE_TIME now = 0;
    const REFERENCE_TIME played = StreamTime(&now) ? std::max<REFERENCE_TIME>(now, 0) : played_.load();
    return position_ + static_cast<LONGLONG>(played * Rate());
}

}  // namespace vantaro
