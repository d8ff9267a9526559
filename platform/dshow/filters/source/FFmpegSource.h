// The file source and demultiplexer: opens a media file with the decoding
// library's demuxers and pushes its compressed packets, one output pin per kind
// of stream: "Video", "Audio" and "Subtitle" (MEDIATYPE_Subtitle), each carrying
// one stream of its kind at a time.
//
// Stream choice (IAMStreamSelect): the streams of a kind form a group (0 video,
// 1 audio, 2 subtitles); each pin carries the group's chosen stream. By default
// that is the stream the file marks as default, else the first; for subtitles
// only a stream marked default or forced, else none. Enable(i, ENABLE) chooses
// stream i; Enable(i, 0) on the chosen subtitle stream turns subtitles off
// (audio and video always carry one). While stopped the choice applies to the
// next run. While paused or running, an audio or subtitle switch flushes that
// pin only and goes on from the time being played with the new stream's
// packets, which the reader keeps a little of for this (the packets between
// what is heard and what was read ahead); the clock and the other pins run on.
// The first sample of a stream whose type differs from the one last sent
// carries the new type, so the decoder reopens for it. A video switch while
// active repositions at the current position. Names and languages come from the
// container's title and ISO 639 language tags; each switch is reported with
// EC_STREAM_SELECTION_CHANGED.
//
// Cover art: an audio file whose only picture is an attached one (an album
// cover) gets a "Video" pin pushing that one picture at the start of every
// segment, then ending its stream; the renderer keeps showing it while the
// audio plays, and the graph completes when the audio ends.
//
// Pins carry MEDIASUBTYPE_CodecPacket with a FORMAT_CodecParameters block
// (CODEC_FORMAT plus extradata), which our decoders accept. Sample times are
// 100-ns stream times from the start of the current segment divided by the
// rate: after a seek to P the packets at P have time 0 (those just before P,
// needed to decode from the key frame, have negative times; decoders drop what
// ends before 0). Every segment starts with NewSegment(P, stop, rate).
//
// Only local files are opened: the name is a path, never a URL or protocol.
//
// Seeking (IMediaSeeking, 100-ns media time) works in every state. Stopped, it
// only sets where the next run starts; paused or running it flushes every
// stream downstream, repositions and restarts the stream at once. The graph
// re-bases its stream time after a seek while running (pause, seek, run with a
// new start) so that renderers do not rush the new segment.
// Stopping keeps the position reached, so the next run continues from there.
//
// Timeline: a file whose time stamps run on past the duration its header
// states plays on; the duration then grows with the data read, so that the
// position, the stop position and the application's slider follow the real
// timeline, and the end comes when the data ends.
//
// Reading: one thread (PushSourceBase's) reads packets and feeds the pins'
// bounded queues, one packet a step. When
// one queue is full while another is empty (badly interleaved files, or one
// renderer holding a sample in pause), it lets the full one grow up to a hard
// limit instead of starving the other stream. Stopping tells the reader to
// give up between blocks and waits for it about a frame; a reader stuck inside
// one read (a stalled mount, a pipe) is left to finish on its own: it owns the
// open file (shared) and throws away what its read brings back, and the file is
// used again once it has come back (seeking or starting before then fails
// with VFW_E_TIMEOUT).
//
// The container's title tag is offered through IAMMediaContent.
//
// Loading can be called off from another thread (ICancelLoad): the graph loads
// away from the GUI thread and gives up when the application does.
#pragma once

#include "platform/dshow/interfaces/CancelLoad.h"
#include "platform/dshow/base/SeekingPushSource.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/dshow/interfaces/MediaContent.h"
#include "platform/dshow/interfaces/StreamSelectInterfaces.h"
#include "platform/dshow/filters/source/ByteSource.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

namespace vantaro {

class FFmpegSource : public SeekingPushSource,
                     public IFileSourceFilter,
                     public ICancelLoad,
                     public IAMMediaContent,
                     public IAMStreamSelect {
public:
    FFmpegSource();
    ~FFmpegSource() override;

    HRESULT QueryInterface(REFIID riid, void** ppv) override { return FilterBase::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return FilterBase::AddRef(); }
    ULONG Release() override { return FilterBase::Release(); }

    // IFileSourceFilter: once per filter, while stopped. pmt is ignored.
    HRESULT Load(LPCWSTR pszFileName, const AM_MEDIA_TYPE* pmt) override;
    // Like Load, but the bytes come from `bytes` (taken over); `name` is what
    // GetCurFile reports.
    HRESULT LoadFrom(std::unique_ptr<ByteSource> bytes, LPCWSTR name);
    HRESULT GetCurFile(LPWSTR* ppszFileName, AM_MEDIA_TYPE* pmt) override;
    // ICancelLoad
    HRESULT CancelLoad() override;
    // IAMMediaContent: the title tag of the loaded file.
    HRESULT get_Title(LPWSTR* pszTitle) override;

    // IMediaSeeking (the rest is SeekingPushSource's): the file's length, E_NOTIMPL
    // while it is not known. The current position is the seek position plus the
    // time played of what downstream has taken; sample times are divided by the rate.
    HRESULT GetDuration(LONGLONG* pDuration) override;

    // IAMStreamSelect: E_INVALIDARG for an index out of range, E_NOTIMPL for flags
    // the group does not allow (ENABLEALL; turning audio or video off).
    HRESULT Count(DWORD* pcStreams) override;
    HRESULT Info(long lIndex, AM_MEDIA_TYPE** ppmt, DWORD* pdwFlags, LCID* plcid, DWORD* pdwGroup, WCHAR** ppszName,
                 IUnknown** ppObject, IUnknown** ppUnk) override;
    HRESULT Enable(long lIndex, DWORD dwFlags) override;

    // Pin hooks: output pins only, each with its stream's one type.
    HRESULT CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) override;
    HRESULT GetPinType(PinBase* pin, int index, AM_MEDIA_TYPE* mt) override;

    struct Demuxer;  // the open file (named here for the library's reading callbacks)

protected:
    void* QueryOther(REFIID riid) override;
    HRESULT OnActive() override;
    HRESULT OnRun(REFERENCE_TIME tStart) override;
    HRESULT OnPause() override;

private:
    // Opens the file (demux->format already set up for custom input, or null for
    // the url) and takes over its streams.
    HRESULT Open(std::unique_ptr<Demuxer> demux, const std::string& url, LPCWSTR fileName);
    // Takes over the file's streams into groups and makes their pins.
    HRESULT MakeGroups(Demuxer& demux);
    // Makes `stream` (or none: subtitles off) what group `group` carries, while
    // paused or running: flushes that pin and goes on from the time played.
    void SwitchActive(std::size_t group, std::size_t stream, bool off);

    // The reader's hooks: the open file repositioned at position_, a reader
    // reading on from there, reads interrupted through the file's interrupt flag,
    // and the position kept on stopping.
    HRESULT Reposition(Segment* segment) override;
    Reader MakeReader() override;
    void InterruptReads(bool stopping) override;
    void OnReaderStopped() override;
    // What a reader keeps from one step to the next.
    struct ReadState;
    // One step of the reader: reads a packet and hands it on. A static function:
    // `source` may be gone once the reader has been left behind, so it is touched
    // only while holding the link's delivery lock and not gone.
    static bool ReadStep(FFmpegSource* source, Demuxer& demux, ReadState& state, ReaderLink& link);
    // Seeking hooks: the file loaded, seekable as its reading allows, its length,
    // where the next segment starts.
    bool HasMedia() const override { return demux_ != nullptr; }
    DWORD SeekingCapabilities() const override;
    LONGLONG CurrentPosition() const override;
    void SetStopPosition(LONGLONG stop) override;
    void MoveTo(LONGLONG position) override;
    // Stream time played in this segment: the clock's stream time while running,
    // frozen while paused, never beyond `delivered` (the newest sample time sent
    // on). Without a clock the graph runs as fast as it can and what is delivered
    // counts as played.
    REFERENCE_TIME PlayedTime(REFERENCE_TIME delivered) const;
    REFERENCE_TIME NewestDeliveredTime() const;

    std::shared_ptr<Demuxer> demux_;  // shared with a reader left behind
    std::u16string fileName_;
    std::u16string title_;  // the file's title tag; empty without one
    std::mutex loadMutex_;           // guards loading_ and loadCancelled_
    Demuxer* loading_ = nullptr;     // the file being opened by Load
    bool loadCancelled_ = false;
    std::atomic<LONGLONG> position_{0};  // start of the current segment, media time
    std::atomic<LONGLONG> stop_{0};      // end of playback, media time
    std::atomic<bool> running_{false};
    std::atomic<REFERENCE_TIME> pausedAt_{0};  // stream time where playback paused
    Segment segment_;  // the current segment, as announced downstream
    // The file's length: what its header states, grown to the end of the last
    // packet read when the data runs on past that (damaged or wrong headers).
    LONGLONG Duration() const override { return std::max<LONGLONG>(duration_, furthest_.load()); }
    // Where playback ends: the stop the application set, else the end of the data.
    LONGLONG StopPosition() const override { return stopAtEnd_ ? Duration() : stop_.load(); }

    LONGLONG duration_ = 0;                // as the file's header states it
    std::atomic<LONGLONG> furthest_{0};    // end of the furthest packet read, media time
    std::atomic<bool> stopAtEnd_{true};    // no stop position set: play to the end of the data
    bool seekable_ = false;
    bool atStart_ = true;  // nothing read since the file was opened
};

}  // namespace vantaro
