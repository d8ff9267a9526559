#include "platform/dshow/filters/source/FFmpegSource.h"

#include "platform/dshow/filters/decoders/DisplayOrientation.h"

#include "platform/com/TaskMem.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/ffmpeg/FfmpegError.h"
#include "platform/dshow/ffmpeg/FfmpegLog.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/base/OutputPinBase.h"
#include "platform/dshow/base/SamplePool.h"
#include "platform/dshow/base/MediaFileCheck.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/dshow/filters/picture/PictureLimit.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstring>
#include <vector>

namespace vantaro {

namespace {

constexpr AVRational kRefTime{1, 10000000};
constexpr std::size_t kVideoQueue = 48;  // compressed packets waiting per pin
constexpr std::size_t kAudioQueue = 96;
constexpr std::size_t kHardLimit = 2048;  // a full queue may grow to this while another starves
// How long stopping waits for the reader before leaving it behind: about a frame.
constexpr std::chrono::milliseconds kReaderStopWait{40};

}  // namespace

struct FFmpegSource::Demuxer {
    struct Stream {
        int index = -1;
        OutputPinBase* pin = nullptr;
        AM_MEDIA_TYPE type{};
        AVRational timeBase{1, 1};
        std::unique_ptr<SamplePool> packets;  // recycles the samples of this pin's queue
    };

    ~Demuxer() {
        for (auto& s : streams) FreeMediaType(s.type);
        avformat_close_input(&format);  // frees a format context that never opened, too
        if (io) av_freep(&io->buffer);
        avio_context_free(&io);
    }

    Stream* ForIndex(int index) {
        for (auto& s : streams)
            if (s.index == index) return &s;
        return nullptr;
    }
    Stream* ForPin(PinBase* pin) {
        for (auto& s : streams)
            if (s.pin == pin) return &s;
        return nullptr;
    }

    std::unique_ptr<ByteSource> bytes;  // custom input, when not read from a path
    std::atomic<bool> interrupt{false};  // opening or reading is to stop: reads give up
    AVIOContext* io = nullptr;          // the library's reader over bytes
    AVFormatContext* format = nullptr;
    std::vector<Stream> streams;
    LONGLONG startOffset = 0;  // the file's first time stamp, 100-ns
};

namespace {

HRESULT MakeStreamType(const AVStream* st, AM_MEDIA_TYPE* mt) {
    const AVCodecParameters* par = st->codecpar;
    *mt = AM_MEDIA_TYPE{};
    mt->majortype = par->codec_type == AVMEDIA_TYPE_VIDEO ? MEDIATYPE_Video : MEDIATYPE_Audio;
    mt->subtype = MEDIASUBTYPE_CodecPacket;
    mt->formattype = FORMAT_CodecParameters;
    mt->bFixedSizeSamples = FALSE;
    mt->bTemporalCompression = TRUE;
    std::size_t extra = par->extradata && par->extradata_size > 0 ? static_cast<std::size_t>(par->extradata_size) : 0;
    BYTE* block = AllocFormatBuffer(*mt, static_cast<ULONG>(sizeof(CODEC_FORMAT) + extra));
    if (!block) return E_OUTOFMEMORY;
    CODEC_FORMAT f;
    f.codecId = par->codec_id;
    f.mediaKind = par->codec_type == AVMEDIA_TYPE_VIDEO ? 0 : 1;
    f.codecTag = par->codec_tag;
    f.format = par->format;
    f.bitRate = par->bit_rate;
    f.bitsPerCodedSample = par->bits_per_coded_sample;
    f.bitsPerRawSample = par->bits_per_raw_sample;
    f.profile = par->profile;
    f.level = par->level;
    f.width = par->width;
    f.height = par->height;
    AVRational sar = par->sample_aspect_ratio.num > 0 ? par->sample_aspect_ratio : st->sample_aspect_ratio;
    f.sampleAspectNum = sar.num > 0 ? sar.num : 1;
    f.sampleAspectDen = sar.den > 0 ? sar.den : 1;
    AVRational fps = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    f.frameRateNum = fps.num;
    f.frameRateDen = fps.den > 0 ? fps.den : 1;
    f.sampleRate = par->sample_rate;
    f.channels = par->ch_layout.nb_channels;
    f.blockAlign = par->block_align;
    f.frameSize = par->frame_size;
    f.timeBaseNum = st->time_base.num;
    f.timeBaseDen = st->time_base.den;
    f.colorMatrix = par->color_space;
    f.colorRange = par->color_range;
    f.colorPrimaries = par->color_primaries;
    f.colorTransfer = par->color_trc;
    f.chromaLocation = par->chroma_location;
    f.fieldOrder = par->field_order;
    std::size_t matrixSize = 0;
    if (const uint8_t* m = av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, &matrixSize); m && matrixSize >= 36) {
        bool mirror = false;
        OrientationFromMatrix(reinterpret_cast<const int32_t*>(m), &f.displayTurns, &mirror);
        f.displayMirror = mirror ? 1 : 0;
    }
    f.cbExtradata = static_cast<DWORD>(extra);
    std::memcpy(block, &f, sizeof(f));
    if (extra) std::memcpy(block + sizeof(f), par->extradata, extra);
    return S_OK;
}

}  // namespace

struct FFmpegSource::ReadState {
    ~ReadState() { av_packet_free(&pkt); }
    AVPacket* pkt = nullptr;
    LONGLONG position = 0;  // where the segment starts, media time
    double rate = 1.0;
    std::vector<bool> ended;
    std::vector<bool> first;
    int readErrors = 0;  // in a row
    std::size_t endedCount = 0;
};

FFmpegSource::FFmpegSource() : PushSourceBase(CLSID_FFmpegSource, kReaderStopWait) { FfmpegLog::Install(); }

FFmpegSource::~FFmpegSource() = default;

void* FFmpegSource::QueryOther(REFIID riid) {
    if (IFileSourceFilter::Implements(riid)) return static_cast<IFileSourceFilter*>(this);
    if (IMediaSeeking::Implements(riid)) return static_cast<IMediaSeeking*>(this);
    if (ICancelLoad::Implements(riid)) return static_cast<ICancelLoad*>(this);
    if (IAMMediaContent::Implements(riid)) return static_cast<IAMMediaContent*>(this);
    return nullptr;
}

// ---- loading ---------------------------------------------------------------

HRESULT FFmpegSource::Load(LPCWSTR pszFileName, const AM_MEDIA_TYPE*) {
    if (!pszFileName) return E_POINTER;
    if (State() != State_Stopped) return VFW_E_NOT_STOPPED;
    if (demux_) return VFW_E_WRONG_STATE;  // one file per source filter
    HRESULT hr = CheckMediaFile(pszFileName);
    if (FAILED(hr)) return hr;
    auto path = Utf16ToUtf8(WideView(pszFileName));

    // The name is a local path: "file:" keeps the library from reading it as a
    // URL or another protocol, and the whitelist keeps nested opens local too.
    return Open(std::make_unique<Demuxer>(), "file:" + *path, pszFileName);
}

HRESULT FFmpegSource::CancelLoad() {
    std::lock_guard lock(loadMutex_);
    loadCancelled_ = true;
    if (loading_) loading_->interrupt = true;
    return S_OK;
}

namespace {

int ReadBytes(void* opaque, uint8_t* buffer, int size) {
    auto* demux = static_cast<FFmpegSource::Demuxer*>(opaque);
    if (demux->interrupt) return AVERROR_EXIT;  // stopping: give up between blocks
    std::ptrdiff_t n = demux->bytes->Read(buffer, static_cast<std::size_t>(size));
    if (n < 0) return AVERROR(EIO);
    return n == 0 ? AVERROR_EOF : static_cast<int>(n);
}

int64_t SeekBytes(void* opaque, int64_t offset, int whence) {
    ByteSource* bytes = static_cast<FFmpegSource::Demuxer*>(opaque)->bytes.get();
    if (whence == AVSEEK_SIZE) return bytes->Size();
    if ((whence & ~AVSEEK_FORCE) != SEEK_SET) return AVERROR(EINVAL);
    return bytes->Seek(offset) ? offset : AVERROR(EIO);
}

}  // namespace

HRESULT FFmpegSource::LoadFrom(std::unique_ptr<ByteSource> bytes, LPCWSTR name) {
    if (!bytes || !name) return E_POINTER;
    if (State() != State_Stopped) return VFW_E_NOT_STOPPED;
    if (demux_) return VFW_E_WRONG_STATE;
    constexpr int kBufferSize = 32 * 1024;
    auto demux = std::make_unique<Demuxer>();
    demux->bytes = std::move(bytes);
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    if (!buffer) return E_OUTOFMEMORY;
    demux->io = avio_alloc_context(buffer, kBufferSize, 0, demux.get(), ReadBytes, nullptr, SeekBytes);
    if (!demux->io) {
        av_free(buffer);
        return E_OUTOFMEMORY;
    }
    demux->format = avformat_alloc_context();
    if (!demux->format) return E_OUTOFMEMORY;
    demux->format->pb = demux->io;
    demux->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    return Open(std::move(demux), "", name);
}

namespace {

// The library asks this between blocking steps of reading a file.
int Interrupted(void* opaque) { return static_cast<const std::atomic<bool>*>(opaque)->load() ? 1 : 0; }

}  // namespace

HRESULT FFmpegSource::Open(std::unique_ptr<Demuxer> demux, const std::string& url, LPCWSTR fileName) {
    if (!demux->format && !(demux->format = avformat_alloc_context())) return E_OUTOFMEMORY;
    demux->format->interrupt_callback = AVIOInterruptCB{Interrupted, &demux->interrupt};
    {
        std::lock_guard lock(loadMutex_);
        if (loadCancelled_) return E_ABORT;
        loading_ = demux.get();
    }
    struct Loaded {
        FFmpegSource& source;
        ~Loaded() {
            std::lock_guard lock(source.loadMutex_);
            source.loading_ = nullptr;
        }
    } loaded{*this};
    auto cancelled = [&] { return demux->interrupt.load(); };
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int ret = avformat_open_input(&demux->format, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (ret < 0) return cancelled() ? E_ABORT : FfmpegError::ToHResult(ret, FfmpegError::Stage::Open);
    // Learning the streams may decode a first picture: none over the limit.
    std::vector<AVDictionary*> probeOptions(demux->format->nb_streams, nullptr);
    for (auto& o : probeOptions) av_dict_set_int(&o, "max_pixels", kMaxPicturePixels, 0);
    FfmpegLog::TakePictureRefused();
    ret = avformat_find_stream_info(demux->format, probeOptions.empty() ? nullptr : probeOptions.data());
    const bool pictureRefused = FfmpegLog::TakePictureRefused();
    for (auto& o : probeOptions) av_dict_free(&o);
    if (ret < 0 || cancelled()) return cancelled() ? E_ABORT : FfmpegError::ToHResult(ret, FfmpegError::Stage::Probe);

    AVFormatContext* fmt = demux->format;
    int videoCount = 0;
    int audioCount = 0;
    int damaged = 0;   // video streams whose header gives no picture size
    int tooLarge = 0;  // video streams whose first picture was refused for its size
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        AVStream* st = fmt->streams[i];
        AVMediaType kind = st->codecpar->codec_type;
        if (st->codecpar->codec_id == AV_CODEC_ID_NONE) continue;
        if (kind == AVMEDIA_TYPE_VIDEO && (st->disposition & AV_DISPOSITION_ATTACHED_PIC)) continue;  // cover art
        if (kind == AVMEDIA_TYPE_VIDEO && (st->codecpar->width <= 0 || st->codecpar->height <= 0)) {
            ++(pictureRefused ? tooLarge : damaged);
            continue;
        }
        if (kind != AVMEDIA_TYPE_VIDEO && kind != AVMEDIA_TYPE_AUDIO) continue;
        bool video = kind == AVMEDIA_TYPE_VIDEO;
        int n = video ? ++videoCount : ++audioCount;
        std::u16string name = video ? u"Video" : u"Audio";
        if (n > 1) {
            name += u' ';
            name += *Utf8ToUtf16(std::to_string(n));
        }
        Demuxer::Stream stream;
        stream.index = static_cast<int>(i);
        stream.timeBase = st->time_base;
        HRESULT hr = MakeStreamType(st, &stream.type);
        if (FAILED(hr)) return hr;
        auto pin = std::make_unique<OutputPinBase>(this, name, video ? kVideoQueue : kAudioQueue);
        stream.pin = pin.get();
        stream.packets = std::make_unique<SamplePool>((video ? kVideoQueue : kAudioQueue) + 2);
        demux->streams.push_back(std::move(stream));
        AddPin(std::move(pin));
    }
    if (demux->streams.empty()) {
        RemovePins();
        if (tooLarge) return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
        return damaged ? VFW_E_INVALID_MEDIA_TYPE : HRESULT_FROM_WIN32(ERROR_NO_DATA);
    }
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
        if (!demux->ForIndex(static_cast<int>(i))) fmt->streams[i]->discard = AVDISCARD_ALL;

    demux->startOffset = fmt->start_time != AV_NOPTS_VALUE ? fmt->start_time * 10 : 0;
    duration_ = 0;
    if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0) {
        duration_ = fmt->duration * 10;
    } else {
        for (auto& s : demux->streams) {
            AVStream* st = fmt->streams[s.index];
            if (st->duration != AV_NOPTS_VALUE)
                duration_ = std::max<LONGLONG>(duration_, av_rescale_q(st->duration, st->time_base, kRefTime));
        }
    }
    seekable_ = fmt->pb && (fmt->pb->seekable & AVIO_SEEKABLE_NORMAL);
    stop_ = duration_;
    stopAtEnd_ = true;
    furthest_ = 0;
    position_ = 0;
    fileName_ = std::u16string(WideView(fileName));
    // Tags are UTF-8; one that is not is no title we can show.
    const AVDictionaryEntry* title = av_dict_get(fmt->metadata, "title", nullptr, 0);
    title_ = title ? Utf8ToUtf16(title->value).value_or(std::u16string()) : std::u16string();
    demux_ = std::move(demux);
    return S_OK;
}

HRESULT FFmpegSource::get_Title(LPWSTR* pszTitle) {
    if (!pszTitle) return E_POINTER;
    *pszTitle = nullptr;
    if (!demux_) return E_FAIL;
    if (title_.empty()) return VFW_E_NOT_FOUND;
    *pszTitle = CoTaskMemDupString(title_);
    return *pszTitle ? S_OK : E_OUTOFMEMORY;
}

HRESULT FFmpegSource::GetCurFile(LPWSTR* ppszFileName, AM_MEDIA_TYPE* pmt) {
    if (!ppszFileName) return E_POINTER;
    *ppszFileName = nullptr;
    if (!demux_) return E_FAIL;
    *ppszFileName = CoTaskMemDupString(fileName_);
    if (!*ppszFileName) return E_OUTOFMEMORY;
    if (pmt) {
        *pmt = AM_MEDIA_TYPE{};
        pmt->majortype = MEDIATYPE_Stream;
        pmt->subtype = MEDIASUBTYPE_None;
        pmt->formattype = FORMAT_None;
    }
    return S_OK;
}

// ---- pins ------------------------------------------------------------------

HRESULT FFmpegSource::CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) {
    auto* stream = demux_ ? demux_->ForPin(pin) : nullptr;
    if (!stream) return VFW_E_TYPE_NOT_ACCEPTED;
    return MediaTypeMatches(mt, stream->type) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT FFmpegSource::GetPinType(PinBase* pin, int index, AM_MEDIA_TYPE* mt) {
    if (!mt) return E_POINTER;
    auto* stream = demux_ ? demux_->ForPin(pin) : nullptr;
    if (!stream || index != 0) return VFW_S_NO_MORE_ITEMS;
    return CopyMediaType(mt, &stream->type);
}

// ---- running ---------------------------------------------------------------

HRESULT FFmpegSource::OnActive() {
    if (!demux_) return VFW_E_NOT_CONNECTED;
    return PushSourceBase::OnActive();
}

void FFmpegSource::OnReaderStopped() {
    if (demux_) {
        // Stopping keeps the position playback had reached, not how far the reader
        // had read ahead.
        REFERENCE_TIME delivered = NewestDeliveredTime();
        if (delivered >= 0) {
            LONGLONG reached = position_ + static_cast<LONGLONG>(PlayedTime(delivered) * rate_);
            position_ = std::min(reached, Duration() > 0 ? Duration() : reached);
        }
    }
    running_ = false;
    pausedAt_ = 0;
}

HRESULT FFmpegSource::OnRun(REFERENCE_TIME /*tStart*/) {
    running_ = true;
    return S_OK;
}

HRESULT FFmpegSource::OnPause() {
    REFERENCE_TIME delivered = NewestDeliveredTime();
    pausedAt_ = delivered >= 0 ? PlayedTime(delivered) : 0;
    running_ = false;
    return S_OK;
}

HRESULT FFmpegSource::Reposition(Segment* segment) {
    AVFormatContext* fmt = demux_->format;
    // A freshly opened file is already at its start; seeking there could land
    // elsewhere in formats that seek by searching time stamps.
    const bool fresh = atStart_ && position_ == 0;
    atStart_ = false;
    if (!fresh && (seekable_ || position_ > 0)) {
        int64_t target = (position_ + demux_->startOffset) / 10;  // to AV_TIME_BASE (microseconds)
        int ret = avformat_seek_file(fmt, -1, INT64_MIN, target, target, 0);
        if (ret < 0 && position_ == 0) ret = av_seek_frame(fmt, -1, demux_->startOffset / 10, AVSEEK_FLAG_BACKWARD);
        if (ret < 0 && position_ > 0) return FfmpegError::ToHResult(ret, FfmpegError::Stage::Seek);
    }
    *segment = Segment{position_, StopPosition(), rate_};
    return S_OK;
}

void FFmpegSource::InterruptReads(bool stopping) {
    if (demux_) demux_->interrupt = stopping;
}

PushSourceBase::Reader FFmpegSource::MakeReader() {
    auto state = std::make_shared<ReadState>();
    state->position = position_;
    state->rate = rate_;
    state->ended.assign(demux_->streams.size(), false);
    state->first.assign(demux_->streams.size(), true);
    return [source = this, demux = demux_, state](ReaderLink& link) {
        return ReadStep(source, *demux, *state, link);
    };
}

bool FFmpegSource::ReadStep(FFmpegSource* source, Demuxer& demux, ReadState& state, ReaderLink& link) {
    if (!state.pkt && !(state.pkt = av_packet_alloc())) {
        auto delivering = link.Deliver();
        if (!link.Gone()) source->NotifyEvent(EC_ERRORABORT, E_OUTOFMEMORY, 0);
        return false;
    }
    AVPacket* pkt = state.pkt;
    auto& streams = demux.streams;
    auto endStream = [&](std::size_t i) {
        if (state.ended[i]) return;
        state.ended[i] = true;
        ++state.endedCount;
        StreamItem eos;
        eos.kind = StreamItem::Kind::EndOfStream;
        streams[i].pin->Queue().ForcePush(eos);
    };
    auto starving = [&](std::size_t except) {
        for (std::size_t i = 0; i < streams.size(); ++i)
            if (i != except && !state.ended[i] && streams[i].pin->IsConnected() && streams[i].pin->Queue().Size() == 0)
                return true;
        return false;
    };
    auto more = [&] { return state.endedCount < streams.size(); };

    int ret = av_read_frame(demux.format, pkt);
    // What the read brought back is handed on under the lock, and only while
    // the reader is not gone (the filter may be gone then).
    auto delivering = link.Deliver();
    if (link.Gone()) {
        av_packet_unref(pkt);
        return false;
    }
    if (ret == AVERROR(EAGAIN)) {
        delivering.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return true;
    }
    if (ret < 0) {
        // Damaged data: the demuxer resynchronises on most errors; give up
        // (ending the streams cleanly) only at the end or after many in a row.
        if (ret != AVERROR_EOF && !avio_feof(demux.format->pb) && ++state.readErrors < 64) return true;
        for (std::size_t i = 0; i < streams.size(); ++i) endStream(i);
        return false;
    }
    state.readErrors = 0;
    Demuxer::Stream* stream = demux.ForIndex(pkt->stream_index);
    std::size_t i = stream ? static_cast<std::size_t>(stream - streams.data()) : 0;
    if (!stream || state.ended[i] || pkt->size <= 0) {
        av_packet_unref(pkt);
        return true;
    }
    SamplePtr sample = stream->packets->Get();
    sample->Assign(pkt->data, static_cast<std::size_t>(pkt->size));
    int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
    if (ts != AV_NOPTS_VALUE) {
        LONGLONG media = av_rescale_q(ts, stream->timeBase, kRefTime) - demux.startOffset;
        if (!source->stopAtEnd_ && media > source->stop_) {
            av_packet_unref(pkt);
            endStream(i);
            return more();
        }
        LONGLONG length = pkt->duration > 0 ? av_rescale_q(pkt->duration, stream->timeBase, kRefTime) : 0;
        for (LONGLONG end = media + length, seen = source->furthest_; end > seen && !source->furthest_.compare_exchange_weak(seen, end);) {
        }
        auto start = static_cast<REFERENCE_TIME>((media - state.position) / state.rate);
        sample->SetTime(start, start + static_cast<REFERENCE_TIME>(length / state.rate));
    }
    sample->SetSyncPoint(pkt->flags & AV_PKT_FLAG_KEY);
    sample->SetDiscontinuity(state.first[i]);
    state.first[i] = false;
    av_packet_unref(pkt);

    StreamItem item;
    item.sample = std::move(sample);
    SampleQueue& queue = stream->pin->Queue();
    for (;;) {
        auto result = queue.Push(item, std::chrono::milliseconds(20));
        if (result != SampleQueue::PushResult::TimedOut || link.Stopping()) break;
        if (starving(i) && queue.Size() < kHardLimit) {
            queue.ForcePush(item);
            break;
        }
    }
    return more();
}

// ---- seeking ---------------------------------------------------------------

HRESULT FFmpegSource::GetCapabilities(DWORD* pCapabilities) {
    if (!pCapabilities) return E_POINTER;
    DWORD caps = AM_SEEKING_CanGetCurrentPos | AM_SEEKING_CanGetStopPos;
    if (Duration() > 0) caps |= AM_SEEKING_CanGetDuration;
    if (seekable_) caps |= AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards | AM_SEEKING_CanSeekBackwards;
    *pCapabilities = caps;
    return S_OK;
}

HRESULT FFmpegSource::CheckCapabilities(DWORD* pCapabilities) {
    if (!pCapabilities) return E_POINTER;
    DWORD have = 0;
    GetCapabilities(&have);
    DWORD asked = *pCapabilities;
    *pCapabilities = asked & have;
    if (*pCapabilities == asked) return S_OK;
    return *pCapabilities ? S_FALSE : E_FAIL;
}

HRESULT FFmpegSource::IsFormatSupported(const GUID* pFormat) {
    if (!pFormat) return E_POINTER;
    return *pFormat == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
}

HRESULT FFmpegSource::GetTimeFormat(GUID* pFormat) {
    if (!pFormat) return E_POINTER;
    *pFormat = TIME_FORMAT_MEDIA_TIME;
    return S_OK;
}

HRESULT FFmpegSource::SetTimeFormat(const GUID* pFormat) {
    if (!pFormat) return E_POINTER;
    return *pFormat == TIME_FORMAT_MEDIA_TIME ? S_OK : E_INVALIDARG;
}

HRESULT FFmpegSource::GetDuration(LONGLONG* pDuration) {
    if (!pDuration) return E_POINTER;
    if (!demux_) return E_FAIL;
    *pDuration = Duration();
    return *pDuration > 0 ? S_OK : E_NOTIMPL;
}

HRESULT FFmpegSource::GetStopPosition(LONGLONG* pStop) {
    if (!pStop) return E_POINTER;
    *pStop = StopPosition();
    return S_OK;
}

REFERENCE_TIME FFmpegSource::NewestDeliveredTime() const {
    REFERENCE_TIME newest = -1;
    for (auto& s : demux_->streams) newest = std::max(newest, s.pin->LastDeliveredTime());
    return newest;
}

REFERENCE_TIME FFmpegSource::PlayedTime(REFERENCE_TIME delivered) const {
    ComPtr<IReferenceClock> clock = Clock();
    if (!clock) return delivered;
    REFERENCE_TIME played = pausedAt_;
    REFERENCE_TIME now = 0;
    if (running_ && SUCCEEDED(clock->GetTime(&now))) played = now - StartTime();
    return std::clamp<REFERENCE_TIME>(played, 0, delivered);
}

LONGLONG FFmpegSource::CurrentPosition() const {
    LONGLONG position = position_;
    if (!demux_ || State() == State_Stopped) return position;
    REFERENCE_TIME delivered = NewestDeliveredTime();
    if (delivered < 0) return position;
    LONGLONG reached = position + static_cast<LONGLONG>(PlayedTime(delivered) * rate_.load());
    LONGLONG end = Duration();
    return end > 0 ? std::min(reached, end) : reached;
}

HRESULT FFmpegSource::GetCurrentPosition(LONGLONG* pCurrent) {
    if (!pCurrent) return E_POINTER;
    *pCurrent = CurrentPosition();
    return S_OK;
}

HRESULT FFmpegSource::SetPositions(LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop, DWORD dwStopFlags) {
    DWORD currentMode = dwCurrentFlags & AM_SEEKING_PositioningBitsMask;
    DWORD stopMode = dwStopFlags & AM_SEEKING_PositioningBitsMask;
    if ((currentMode && !pCurrent) || (stopMode && !pStop)) return E_POINTER;
    if (!demux_) return VFW_E_NOT_CONNECTED;
    if (currentMode && !seekable_) return E_NOTIMPL;
    if (currentMode == AM_SEEKING_IncrementalPositioning) return E_INVALIDARG;

    std::lock_guard lock(SeekMutex());
    LONGLONG current = CurrentPosition();
    LONGLONG newCurrent = current;
    if (currentMode == AM_SEEKING_AbsolutePositioning) newCurrent = *pCurrent;
    if (currentMode == AM_SEEKING_RelativePositioning) newCurrent = current + *pCurrent;
    LONGLONG newStop = StopPosition();
    if (stopMode == AM_SEEKING_AbsolutePositioning) newStop = *pStop;
    if (stopMode == AM_SEEKING_RelativePositioning) newStop = newStop + *pStop;
    if (stopMode == AM_SEEKING_IncrementalPositioning) newStop = newCurrent + *pStop;
    LONGLONG end = Duration() > 0 ? Duration() : std::max(newCurrent, newStop);
    newCurrent = std::clamp<LONGLONG>(newCurrent, 0, end);
    newStop = std::clamp<LONGLONG>(newStop, 0, end);

    if (stopMode) {
        stop_ = newStop;
        stopAtEnd_ = newStop >= Duration();
    }
    if (currentMode) {
        pausedAt_ = 0;
        HRESULT hr = Seek([&] { position_ = newCurrent; });
        if (FAILED(hr)) return hr;
    }
    if ((dwCurrentFlags & AM_SEEKING_ReturnTime) && pCurrent) *pCurrent = currentMode ? newCurrent : current;
    if ((dwStopFlags & AM_SEEKING_ReturnTime) && pStop) *pStop = newStop;
    return S_OK;
}

HRESULT FFmpegSource::GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) {
    if (pCurrent) *pCurrent = CurrentPosition();
    if (pStop) *pStop = StopPosition();
    return S_OK;
}

HRESULT FFmpegSource::GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) {
    if (pEarliest) *pEarliest = 0;
    if (pLatest) *pLatest = Duration();
    return S_OK;
}

HRESULT FFmpegSource::SetRate(double dRate) {
    if (!(dRate > 0.0) || dRate > 16.0) return E_INVALIDARG;
    if (dRate == rate_) return S_OK;
    if (State() == State_Stopped || !demux_) {
        rate_ = dRate;
        return S_OK;
    }
    // A new rate starts a new segment at the position reached.
    LONGLONG here = CurrentPosition();
    {
        std::lock_guard lock(SeekMutex());
        rate_ = dRate;
    }
    return SetPositions(&here, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
}

HRESULT FFmpegSource::GetRate(double* pdRate) {
    if (!pdRate) return E_POINTER;
    *pdRate = rate_;
    return S_OK;
}

}  // namespace vantaro
