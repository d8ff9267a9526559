#include "platform/dshow/filters/source/FFmpegSource.h"

#include "platform/dshow/base/CurrentFile.h"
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
#include "platform/dshow/filters/source/StreamLanguage.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

namespace vantaro {

namespace {

constexpr AVRational kRefTime{1, 10000000};
constexpr std::size_t kVideoQueue = 48;  // compressed packets waiting per pin
constexpr std::size_t kAudioQueue = 96;
constexpr std::size_t kHardLimit = 2048;  // a full queue may grow to this while another starves
// A reader waiting for room in a full queue while another queue has run dry
// pushes anyway after this long (and the dry one still starving).
constexpr std::chrono::milliseconds kStarvingWait{20};
// Otherwise it waits for room, or until another queue runs dry (which wakes it),
// and looks again after this long.
constexpr std::chrono::milliseconds kRoomWait{250};
// How long stopping waits for the reader before leaving it behind: about a frame.
constexpr std::chrono::milliseconds kReaderStopWait{40};

}  // namespace

struct FFmpegSource::Demuxer {
    // A packet read lately, kept so that a switch can go on from the time played.
    struct Recent {
        std::vector<BYTE> data;
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
        bool timed = false;
        bool sync = false;
    };
    // One stream of the file that the source offers.
    struct Stream {
        int index = -1;  // in the file
        std::size_t group = 0;
        AM_MEDIA_TYPE type{};
        AVRational timeBase{1, 1};
        std::u16string name;
        LCID lcid = 0;
        bool picture = false;  // an attached picture: pushed once a segment, never read
        bool preferred = false;  // the file marks it default (or forced, for subtitles)
        std::deque<Recent> recent;  // in a group of several
    };
    // One output pin and the streams of its kind, one of which it carries.
    struct Group {
        DWORD id = 0;  // 0 video, 1 audio, 2 subtitles
        OutputPinBase* pin = nullptr;
        std::vector<std::size_t> members;  // into streams
        std::size_t selected = 0;          // into streams
        bool off = false;                  // subtitles turned off: nothing carried
        // The stream whose type went downstream last; -1: the connection's type.
        long announced = -1;
        unsigned generation = 0;  // counts switches: what was read before one is stale
        bool ended = false;       // end of stream sent in this run
        std::unique_ptr<SamplePool> packets;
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
    Group* ForPin(PinBase* pin) {
        for (auto& g : groups)
            if (g.pin == pin) return &g;
        return nullptr;
    }
    // The type the group's pin offers and connects with.
    const AM_MEDIA_TYPE& TypeOf(const Group& g) const { return streams[g.selected].type; }

    std::unique_ptr<ByteSource> bytes;  // custom input, when not read from a path
    std::atomic<bool> interrupt{false};  // opening or reading is to stop: reads give up
    AVIOContext* io = nullptr;          // the library's reader over bytes
    AVFormatContext* format = nullptr;
    std::vector<Stream> streams;
    std::vector<Group> groups;
    // Guards the groups' choice, announced type, generation and end, and the
    // streams' recent packets, between the reader and a switch.
    std::mutex selection;
    LONGLONG startOffset = 0;  // the file's first time stamp, 100-ns
};

namespace {

HRESULT MakeStreamType(const AVStream* st, AM_MEDIA_TYPE* mt) {
    const AVCodecParameters* par = st->codecpar;
    *mt = AM_MEDIA_TYPE{};
    mt->majortype = par->codec_type == AVMEDIA_TYPE_VIDEO   ? MEDIATYPE_Video
                    : par->codec_type == AVMEDIA_TYPE_AUDIO ? MEDIATYPE_Audio
                                                            : MEDIATYPE_Subtitle;
    mt->subtype = MEDIASUBTYPE_CodecPacket;
    mt->formattype = FORMAT_CodecParameters;
    mt->bFixedSizeSamples = FALSE;
    mt->bTemporalCompression = TRUE;
    std::size_t extra = par->extradata && par->extradata_size > 0 ? static_cast<std::size_t>(par->extradata_size) : 0;
    BYTE* block = AllocFormatBuffer(*mt, static_cast<ULONG>(sizeof(CODEC_FORMAT) + extra));
    if (!block) return E_OUTOFMEMORY;
    CODEC_FORMAT f;
    f.codecId = par->codec_id;
    f.mediaKind = par->codec_type == AVMEDIA_TYPE_VIDEO ? 0 : par->codec_type == AVMEDIA_TYPE_AUDIO ? 1 : 2;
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

// Offers the file's stream `st` (an attached picture when `picture`), named and
// with the language its container gives.
HRESULT AddStream(FFmpegSource::Demuxer& demux, AVStream* st, bool picture) {
    FFmpegSource::Demuxer::Stream stream;
    stream.index = st->index;
    stream.timeBase = st->time_base;
    stream.picture = picture;
    HRESULT hr = MakeStreamType(st, &stream.type);
    if (FAILED(hr)) return hr;
    const AVDictionaryEntry* language = av_dict_get(st->metadata, "language", nullptr, 0);
    const AVDictionaryEntry* title = av_dict_get(st->metadata, "title", nullptr, 0);
    if (language) stream.lcid = LcidFromIsoLanguage(language->value);
    if (auto name = title ? Utf8ToUtf16(title->value) : std::nullopt; name && !name->empty())
        stream.name = *name;
    else if (language)
        stream.name = IsoLanguageName(language->value);
    int marks = AV_DISPOSITION_DEFAULT;
    if (st->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE) marks |= AV_DISPOSITION_FORCED;
    stream.preferred = (st->disposition & marks) != 0;
    demux.streams.push_back(std::move(stream));
    return S_OK;
}

bool CanSend(const SampleQueue::PushResult result) { return result != SampleQueue::PushResult::TimedOut; }

}  // namespace

struct FFmpegSource::ReadState {
    ~ReadState() { av_packet_free(&pkt); }
    AVPacket* pkt = nullptr;
    LONGLONG position = 0;  // where the segment starts, media time
    double rate = 1.0;
    std::vector<bool> ended;  // per group
    std::vector<bool> first;  // per group: its next sample starts anew
    int readErrors = 0;  // in a row
    bool pictureSent = false;  // a cover picture went at the start of the segment
    std::size_t endedCount = 0;
};

FFmpegSource::FFmpegSource() : SeekingPushSource(CLSID_FFmpegSource, kReaderStopWait) { FfmpegLog::Install(); }

FFmpegSource::~FFmpegSource() = default;

void* FFmpegSource::QueryOther(REFIID riid) {
    if (IFileSourceFilter::Implements(riid)) return static_cast<IFileSourceFilter*>(this);
    if (IMediaSeeking::Implements(riid)) return static_cast<IMediaSeeking*>(this);
    if (ICancelLoad::Implements(riid)) return static_cast<ICancelLoad*>(this);
    if (IAMMediaContent::Implements(riid)) return static_cast<IAMMediaContent*>(this);
    if (IAMStreamSelect::Implements(riid)) return static_cast<IAMStreamSelect*>(this);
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
    int damaged = 0;   // video streams whose header gives no picture size
    int tooLarge = 0;  // video streams whose first picture was refused for its size
    std::vector<AVStream*> covers;
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        AVStream* st = fmt->streams[i];
        AVMediaType kind = st->codecpar->codec_type;
        if (st->codecpar->codec_id == AV_CODEC_ID_NONE) continue;
        if (kind == AVMEDIA_TYPE_VIDEO && (st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            if (st->attached_pic.size > 0 && st->codecpar->width > 0 && st->codecpar->height > 0) covers.push_back(st);
            continue;
        }
        if (kind == AVMEDIA_TYPE_VIDEO && (st->codecpar->width <= 0 || st->codecpar->height <= 0)) {
            ++(pictureRefused ? tooLarge : damaged);
            continue;
        }
        if (kind != AVMEDIA_TYPE_VIDEO && kind != AVMEDIA_TYPE_AUDIO && kind != AVMEDIA_TYPE_SUBTITLE) continue;
        HRESULT hr = AddStream(*demux, st, false);
        if (FAILED(hr)) return hr;
    }
    const bool hasVideo = std::any_of(demux->streams.begin(), demux->streams.end(),
                                      [](const Demuxer::Stream& s) { return s.type.majortype == MEDIATYPE_Video; });
    const bool hasAudio = std::any_of(demux->streams.begin(), demux->streams.end(),
                                      [](const Demuxer::Stream& s) { return s.type.majortype == MEDIATYPE_Audio; });
    // An audio file's cover stands in for the picture it does not have.
    if (!hasVideo && hasAudio && !covers.empty()) {
        HRESULT hr = AddStream(*demux, covers.front(), true);
        if (FAILED(hr)) return hr;
    }
    if (!hasVideo && !hasAudio) {
        if (tooLarge) return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
        return damaged ? VFW_E_INVALID_MEDIA_TYPE : HRESULT_FROM_WIN32(ERROR_NO_DATA);
    }
    HRESULT made = MakeGroups(*demux);
    if (FAILED(made)) {
        RemovePins();
        return made;
    }
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
        if (auto* s = demux->ForIndex(static_cast<int>(i)); !s || s->picture) fmt->streams[i]->discard = AVDISCARD_ALL;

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

HRESULT FFmpegSource::MakeGroups(Demuxer& demux) {
    struct Kind {
        GUID major;
        const char16_t* name;
        std::size_t queue;
    };
    const Kind kinds[] = {{MEDIATYPE_Video, u"Video", kVideoQueue},
                          {MEDIATYPE_Audio, u"Audio", kAudioQueue},
                          {MEDIATYPE_Subtitle, u"Subtitle", kAudioQueue}};
    for (DWORD id = 0; id < std::size(kinds); ++id) {
        const Kind& kind = kinds[id];
        Demuxer::Group group;
        group.id = id;
        for (std::size_t i = 0; i < demux.streams.size(); ++i) {
            Demuxer::Stream& s = demux.streams[i];
            if (s.type.majortype != kind.major) continue;
            s.group = demux.groups.size();
            group.members.push_back(i);
        }
        if (group.members.empty()) continue;
        for (std::size_t n = 0; n < group.members.size(); ++n) {
            std::u16string& name = demux.streams[group.members[n]].name;
            if (!name.empty()) continue;
            name = kind.name;  // "Audio", or "Audio 2" among several
            if (group.members.size() > 1) name += u' ' + *Utf8ToUtf16(std::to_string(n + 1));
        }
        auto preferred = std::find_if(group.members.begin(), group.members.end(),
                                      [&](std::size_t i) { return demux.streams[i].preferred; });
        group.selected = preferred != group.members.end() ? *preferred : group.members.front();
        // Subtitles show only when the file asks for them.
        group.off = kind.major == MEDIATYPE_Subtitle && preferred == group.members.end();
        auto pin = std::make_unique<OutputPinBase>(this, kind.name, kind.queue);
        group.pin = pin.get();
        group.packets = std::make_unique<SamplePool>(kind.queue + 2);
        demux.groups.push_back(std::move(group));
        AddPin(std::move(pin));
    }
    // A queue that runs dry wakes the reader waiting for room in another (ReadStep).
    for (auto& group : demux.groups) {
        std::vector<SampleQueue*> others;
        for (auto& other : demux.groups)
            if (&other != &group) others.push_back(&other.pin->Queue());
        group.pin->Queue().OnEmptied([others] {
            for (SampleQueue* queue : others) queue->Nudge();
        });
    }
    return S_OK;
}

HRESULT FFmpegSource::GetCurFile(LPWSTR* ppszFileName, AM_MEDIA_TYPE* pmt) {
    return AnswerCurrentFile(static_cast<bool>(demux_), fileName_, ppszFileName, pmt);
}

// ---- pins ------------------------------------------------------------------

HRESULT FFmpegSource::CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) {
    auto* group = demux_ ? demux_->ForPin(pin) : nullptr;
    if (!group) return VFW_E_TYPE_NOT_ACCEPTED;
    std::lock_guard lock(demux_->selection);
    return MediaTypeMatches(mt, demux_->TypeOf(*group)) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT FFmpegSource::GetPinType(PinBase* pin, int index, AM_MEDIA_TYPE* mt) {
    if (!mt) return E_POINTER;
    auto* group = demux_ ? demux_->ForPin(pin) : nullptr;
    if (!group || index != 0) return VFW_S_NO_MORE_ITEMS;
    std::lock_guard lock(demux_->selection);
    return CopyMediaType(mt, &demux_->TypeOf(*group));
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
            LONGLONG reached = position_ + static_cast<LONGLONG>(PlayedTime(delivered) * Rate());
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
    *segment = Segment{position_, StopPosition(), Rate()};
    segment_ = *segment;
    return S_OK;
}

void FFmpegSource::InterruptReads(bool stopping) {
    if (demux_) demux_->interrupt = stopping;
}

PushSourceBase::Reader FFmpegSource::MakeReader() {
    auto state = std::make_shared<ReadState>();
    state->position = position_;
    state->rate = Rate();
    state->ended.assign(demux_->groups.size(), false);
    state->first.assign(demux_->groups.size(), true);
    {
        std::lock_guard lock(demux_->selection);
        for (auto& g : demux_->groups) {
            g.announced = -1;  // a new run's decoders open for the connection's type
            g.ended = false;
        }
        for (auto& s : demux_->streams) s.recent.clear();  // a new segment's times
    }
    return [source = this, demux = demux_, state](ReaderLink& link) {
        return ReadStep(source, *demux, *state, link);
    };
}

namespace {

// With the selection lock held: the group's next sample, from `stream` (an index
// into the streams), carries that stream's type when it is not what went last.
void Announce(FFmpegSource::Demuxer& demux, FFmpegSource::Demuxer::Group& group, std::size_t stream, MediaSample& sample) {
    const AM_MEDIA_TYPE& type = demux.streams[stream].type;
    const bool same = group.announced < 0 ? MediaTypeMatches(type, group.pin->MediaType())
                                          : static_cast<std::size_t>(group.announced) == stream;
    if (!same) sample.SetMediaType(type);
    group.announced = static_cast<long>(stream);
}

}  // namespace

bool FFmpegSource::ReadStep(FFmpegSource* source, Demuxer& demux, ReadState& state, ReaderLink& link) {
    if (!state.pkt && !(state.pkt = av_packet_alloc())) {
        auto delivering = link.Deliver();
        if (!link.Gone()) source->NotifyEvent(EC_ERRORABORT, E_OUTOFMEMORY, 0);
        return false;
    }
    AVPacket* pkt = state.pkt;
    auto& groups = demux.groups;
    auto endGroup = [&](std::size_t g) {
        if (state.ended[g]) return;
        state.ended[g] = true;
        ++state.endedCount;
        std::lock_guard lock(demux.selection);
        groups[g].ended = true;
        StreamItem eos;
        eos.kind = StreamItem::Kind::EndOfStream;
        groups[g].pin->Queue().ForcePush(eos);
    };
    auto starving = [&](std::size_t except) {
        for (std::size_t g = 0; g < groups.size(); ++g)
            if (g != except && !state.ended[g] && groups[g].pin->IsConnected() && groups[g].pin->Queue().Size() == 0)
                return true;
        return false;
    };
    auto more = [&] { return state.endedCount < groups.size(); };

    if (!state.pictureSent) {
        // A cover picture opens every segment and is the whole of its stream.
        state.pictureSent = true;
        auto delivering = link.Deliver();
        if (link.Gone()) return false;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            Demuxer::Stream& s = demux.streams[groups[g].selected];
            if (!s.picture) continue;
            const AVPacket& picture = demux.format->streams[s.index]->attached_pic;
            SamplePtr sample = groups[g].packets->Get();
            sample->Assign(picture.data, static_cast<std::size_t>(picture.size));
            sample->SetTime(0, 1);
            sample->SetSyncPoint(true);
            sample->SetDiscontinuity(true);
            StreamItem item;
            item.sample = std::move(sample);
            groups[g].pin->Queue().ForcePush(item);
            endGroup(g);
        }
        return more();
    }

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
        for (std::size_t g = 0; g < groups.size(); ++g) endGroup(g);
        return false;
    }
    state.readErrors = 0;
    Demuxer::Stream* stream = demux.ForIndex(pkt->stream_index);
    const std::size_t g = stream ? stream->group : 0;
    if (!stream || stream->picture || state.ended[g] || pkt->size <= 0) {
        av_packet_unref(pkt);
        return true;
    }
    Demuxer::Group& group = groups[g];
    const std::size_t s = static_cast<std::size_t>(stream - demux.streams.data());
    Demuxer::Recent read;
    int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
    if (ts != AV_NOPTS_VALUE) {
        LONGLONG media = av_rescale_q(ts, stream->timeBase, kRefTime) - demux.startOffset;
        if (!source->stopAtEnd_ && media > source->stop_) {
            av_packet_unref(pkt);
            bool carried;
            {
                std::lock_guard lock(demux.selection);
                carried = group.selected == s;
            }
            if (carried) endGroup(g);
            return more();
        }
        LONGLONG length = pkt->duration > 0 ? av_rescale_q(pkt->duration, stream->timeBase, kRefTime) : 0;
        for (LONGLONG end = media + length, seen = source->furthest_; end > seen && !source->furthest_.compare_exchange_weak(seen, end);) {
        }
        read.timed = true;
        read.start = static_cast<REFERENCE_TIME>((media - state.position) / state.rate);
        read.stop = read.start + static_cast<REFERENCE_TIME>(length / state.rate);
    }
    read.sync = pkt->flags & AV_PKT_FLAG_KEY;

    SamplePtr sample;
    unsigned generation = 0;
    {
        std::lock_guard lock(demux.selection);
        if (group.id == 2 || (group.id == 1 && group.members.size() > 1)) {
            // Kept for a switch (subtitles turned on count too): what has not been played yet.
            REFERENCE_TIME played = source->PlayedTime(source->NewestDeliveredTime());
            auto& recent = stream->recent;
            while (!recent.empty() && ((recent.front().timed && recent.front().stop < played) || recent.size() >= kHardLimit))
                recent.pop_front();
            read.data.assign(pkt->data, pkt->data + pkt->size);
            recent.push_back(read);
        }
        if (group.selected == s && !group.off) {
            sample = group.packets->Get();
            sample->Assign(pkt->data, static_cast<std::size_t>(pkt->size));
            if (read.timed) sample->SetTime(read.start, read.stop);
            sample->SetSyncPoint(read.sync);
            sample->SetDiscontinuity(state.first[g]);
            state.first[g] = false;
            Announce(demux, group, s, *sample);
            generation = group.generation;
        }
    }
    av_packet_unref(pkt);
    if (!sample) return more();

    StreamItem item;
    item.sample = std::move(sample);
    SampleQueue& queue = group.pin->Queue();
    for (bool waited = false;; waited = true) {
        // Pushed under the selection lock, so that a switch in between finds the
        // packet stale and it is dropped; the wait for room is outside it, so that
        // it holds up no switch.
        const std::uint64_t nudges = queue.Nudges();
        bool hungry = false;
        {
            std::lock_guard lock(demux.selection);
            if (group.generation != generation) break;
            if (CanSend(queue.Push(item, std::chrono::milliseconds(0))) || link.Stopping()) break;
            hungry = starving(g);
            if (waited && hungry && queue.Size() < kHardLimit) {
                queue.ForcePush(item);
                break;
            }
        }
        queue.WaitForRoomOrNudge(nudges, hungry ? kStarvingWait : kRoomWait);
    }
    return more();
}

// ---- stream choice ---------------------------------------------------------

HRESULT FFmpegSource::Count(DWORD* pcStreams) {
    if (!pcStreams) return E_POINTER;
    *pcStreams = demux_ ? static_cast<DWORD>(demux_->streams.size()) : 0;
    return S_OK;
}

HRESULT FFmpegSource::Info(long lIndex, AM_MEDIA_TYPE** ppmt, DWORD* pdwFlags, LCID* plcid, DWORD* pdwGroup,
                           WCHAR** ppszName, IUnknown** ppObject, IUnknown** ppUnk) {
    if (ppmt) *ppmt = nullptr;
    if (ppszName) *ppszName = nullptr;
    if (ppObject) *ppObject = nullptr;
    if (ppUnk) *ppUnk = nullptr;
    if (!demux_ || lIndex < 0 || static_cast<std::size_t>(lIndex) >= demux_->streams.size()) return E_INVALIDARG;
    const auto i = static_cast<std::size_t>(lIndex);
    const Demuxer::Stream& stream = demux_->streams[i];
    std::lock_guard lock(demux_->selection);
    const Demuxer::Group& group = demux_->groups[stream.group];
    if (ppmt && !(*ppmt = CreateMediaType(&stream.type))) return E_OUTOFMEMORY;
    if (pdwFlags)
        *pdwFlags = group.selected == i && !group.off ? AMSTREAMSELECTINFO_ENABLED | AMSTREAMSELECTINFO_EXCLUSIVE : 0;
    if (plcid) *plcid = stream.lcid;
    if (pdwGroup) *pdwGroup = group.id;
    if (ppszName && !(*ppszName = CoTaskMemDupString(stream.name))) {
        if (ppmt) DeleteMediaType(std::exchange(*ppmt, nullptr));
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT FFmpegSource::Enable(long lIndex, DWORD dwFlags) {
    if (!demux_ || lIndex < 0 || static_cast<std::size_t>(lIndex) >= demux_->streams.size()) return E_INVALIDARG;
    const auto i = static_cast<std::size_t>(lIndex);
    const std::size_t g = demux_->streams[i].group;
    Demuxer::Group& group = demux_->groups[g];
    if (dwFlags & ~AMSTREAMSELECTENABLE_ENABLE) return E_NOTIMPL;  // ENABLEALL: one stream a group
    const bool off = dwFlags == 0;
    if (off && group.id != 2) return E_NOTIMPL;  // audio and video always carry a stream

    std::lock_guard seeking(SeekMutex());
    {
        std::lock_guard lock(demux_->selection);
        if (off && (group.selected != i || group.off)) return S_OK;  // not the one carried: nothing to turn off
        if (!off && group.selected == i && !group.off) return S_OK;
    }
    const std::size_t stream = off ? group.selected : i;
    if (State() == State_Stopped || !group.pin->IsConnected()) {
        std::lock_guard lock(demux_->selection);
        group.selected = stream;
        group.off = off;
        ++group.generation;
    } else if (group.id == 0) {
        // Pictures can not go on from mid-stream: start again where playback is.
        LONGLONG here = CurrentPosition();
        {
            std::lock_guard lock(demux_->selection);
            group.selected = stream;
            ++group.generation;
        }
        pausedAt_ = 0;
        HRESULT hr = PushSourceBase::Seek([&] { position_ = here; });
        if (FAILED(hr)) return hr;
    } else {
        SwitchActive(g, stream, off);
    }
    NotifyEvent(EC_STREAM_SELECTION_CHANGED, static_cast<LONG_PTR>(group.id), off ? -1 : static_cast<LONG_PTR>(i));
    return S_OK;
}

void FFmpegSource::SwitchActive(std::size_t g, std::size_t stream, bool off) {
    Demuxer::Group& group = demux_->groups[g];
    const REFERENCE_TIME played = PlayedTime(NewestDeliveredTime());
    // The flush releases a reader waiting to push on this pin; the lock then
    // keeps it from pushing until the new stream is in place.
    group.pin->DeliverBeginFlush();
    std::lock_guard lock(demux_->selection);
    group.pin->DeliverEndFlush();
    group.pin->DeliverNewSegment(segment_.start, segment_.stop, segment_.rate);
    group.selected = stream;
    group.off = off;
    ++group.generation;
    if (off) return;
    // Audio goes on from the first packet not yet due; a subtitle still on
    // screen is shown again.
    const bool subtitles = group.id == 2;
    bool first = true;
    for (const Demuxer::Recent& r : demux_->streams[stream].recent) {
        if (r.timed && (subtitles ? r.stop < played : r.start < played)) continue;
        SamplePtr sample = group.packets->Get();
        sample->Assign(r.data.data(), r.data.size());
        if (r.timed) sample->SetTime(r.start, r.stop);
        sample->SetSyncPoint(r.sync);
        sample->SetDiscontinuity(first);
        if (first) Announce(*demux_, group, stream, *sample);
        first = false;
        StreamItem item;
        item.sample = std::move(sample);
        group.pin->Queue().ForcePush(item);
    }
    if (group.ended) {
        // The reader had already ended this stream: the flush took that with it.
        StreamItem eos;
        eos.kind = StreamItem::Kind::EndOfStream;
        group.pin->Queue().ForcePush(eos);
    }
}

// ---- seeking ---------------------------------------------------------------

DWORD FFmpegSource::SeekingCapabilities() const {
    DWORD caps = AM_SEEKING_CanGetCurrentPos | AM_SEEKING_CanGetStopPos;
    if (Duration() > 0) caps |= AM_SEEKING_CanGetDuration;
    if (seekable_) caps |= AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards | AM_SEEKING_CanSeekBackwards;
    return caps;
}

HRESULT FFmpegSource::GetDuration(LONGLONG* pDuration) {
    if (!pDuration) return E_POINTER;
    if (!demux_) return E_FAIL;
    *pDuration = Duration();
    return *pDuration > 0 ? S_OK : E_NOTIMPL;
}

REFERENCE_TIME FFmpegSource::NewestDeliveredTime() const {
    REFERENCE_TIME newest = -1;
    for (auto& g : demux_->groups) newest = std::max(newest, g.pin->LastDeliveredTime());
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
    LONGLONG reached = position + static_cast<LONGLONG>(PlayedTime(delivered) * Rate());
    LONGLONG end = Duration();
    return end > 0 ? std::min(reached, end) : reached;
}

void FFmpegSource::SetStopPosition(LONGLONG stop) {
    stop_ = stop;
    stopAtEnd_ = stop >= Duration();
}

void FFmpegSource::MoveTo(LONGLONG position) {
    pausedAt_ = 0;
    position_ = position;
}

}  // namespace vantaro
