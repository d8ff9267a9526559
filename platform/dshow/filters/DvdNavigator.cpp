/*
 * Plays a DVD through libdvdnav as a source filter with video, audio and sub-picture pins.
 * OpenVolume creates the pins; OnActive starts a thread whose ReadLoop takes blocks and events
 * from the library, splits packs into streams, assembles units and queues them as samples.
 * HandleNavPacket maps disc times onto one continuous stream clock and records marks, from which
 * PlayedMark tells what is playing as opposed to what has been read. Commands change the
 * navigation under navMutex_ and wake the reader. Where both locks are held, navMutex_ is taken
 * before marksMutex_.
 */
#include "DvdNavigator.h"

#include "DvdCommand.h"
#include "DvdLanguage.h"
#include "DvdPackSplitter.h"
#include "DvdStreamAssembler.h"

#include "platform/com/MemoryStream.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/DvdSubpictureControl.h"
#include "platform/dshow/Errors.h"
#include "platform/dshow/EventCodes.h"
#include "platform/dshow/MediaType.h"
#include "platform/dshow/OutputPinBase.h"
#include "platform/dshow/SamplePool.h"
#include "platform/dshow/Uuids.h"
#include "platform/dshow/filters/DvdVolume.h"

extern "C" {
#include <dvdnav/dvdnav.h>
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <libavcodec/codec_id.h>
}

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace vantaro {

namespace {

constexpr std::size_t kVideoQueue = 24;
constexpr std::size_t kAudioQueue = 48;
constexpr std::size_t kSubpictureQueue = 16;
constexpr std::size_t kHardLimit = 1024;  // a full queue may grow to this while another starves
constexpr int kMaxReadErrors = 16;         // in a row, before playback gives up

// Multiplying before dividing keeps the precision: 90000 ticks give 10,000,000 units, one second
// in both. Both directions truncate, so a round trip can lose a tick: 1 gives 111, which comes
// back as 0.
REFERENCE_TIME To100ns(std::int64_t ticks90k) { return ticks90k * 1000 / 9; }
std::int64_t To90k(REFERENCE_TIME t) { return t * 9 / 1000; }

// Splits 90 kHz ticks into a time code, with negative times taken as zero and hours capped at what
// a byte holds. At 25 fps, 5,445,000 ticks are 60.5 seconds: one minute, no seconds, and 45000 *
// 25 / 90000 = 12 frames after truncation.
DVD_HMSF_TIMECODE ToHmsf(std::int64_t ticks90k, int fps) {
    if (ticks90k < 0) ticks90k = 0;
    const std::int64_t seconds = ticks90k / 90000;
    DVD_HMSF_TIMECODE tc;
    tc.bHours = static_cast<BYTE>(std::min<std::int64_t>(seconds / 3600, 255));
    tc.bMinutes = static_cast<BYTE>(seconds / 60 % 60);
    tc.bSeconds = static_cast<BYTE>(seconds % 60);
    tc.bFrames = static_cast<BYTE>(ticks90k % 90000 * fps / 90000);
    return tc;
}

// The inverse of ToHmsf up to the truncated frame part: one minute and 12 frames at 25 fps give
// 5,400,000 + 43,200 = 5,443,200 ticks.
std::int64_t FromHmsf(const DVD_HMSF_TIMECODE& tc, int fps) {
    return ((tc.bHours * 3600LL + tc.bMinutes * 60LL + tc.bSeconds) * 90000) + tc.bFrames * 90000LL / fps;
}

// The packed binary-coded time code of EC_DVD_CURRENT_TIME: digits from the
// top (hours units, hours tens, ...), frame tens in two bits, the rate code last.
LONG PackTimeCode(const DVD_HMSF_TIMECODE& tc, int fps) {
    // Each decimal digit gets its own four bits, units above tens. 1:02:03 with no frames at 25
    // fps packs to 0x10203001, where the last digit is the rate code 1.
    auto digit = [](unsigned v, unsigned shift) { return static_cast<std::uint32_t>(v & 0xF) << shift; };
    std::uint32_t v = digit(tc.bHours % 10, 28) | digit(tc.bHours / 10, 24) | digit(tc.bMinutes % 10, 20) |
                      digit(tc.bMinutes / 10, 16) | digit(tc.bSeconds % 10, 12) | digit(tc.bSeconds / 10, 8) |
                      digit(tc.bFrames % 10, 4) | (static_cast<std::uint32_t>(tc.bFrames / 10 & 0x3) << 2) |
                      (fps == 25 ? 1u : 3u);
    return static_cast<LONG>(v);
}

// Whole bytes with the hours lowest, unlike PackTimeCode: 1:02:03 with no frames gives 0x00030201.
LONG PackHmsf(const DVD_HMSF_TIMECODE& tc) {
    return static_cast<LONG>(static_cast<std::uint32_t>(tc.bHours) | static_cast<std::uint32_t>(tc.bMinutes) << 8 |
                             static_cast<std::uint32_t>(tc.bSeconds) << 16 |
                             static_cast<std::uint32_t>(tc.bFrames) << 24);
}

// The reading libraries' chatter (missing decryption, device names of image
// files, ...) is not for the user: failures reach callers as results.
void Quiet(void*, dvd_logger_level_t, const char*, va_list) {}
void QuietNav(void*, dvdnav_logger_level_t, const char*, va_list) {}
const dvd_logger_cb kQuietReader{Quiet};
const dvdnav_logger_cb kQuietNavigation{QuietNav};

}  // namespace

// Owns the navigation handle from the moment dvdnav_open2 fills it in, so the handle is closed
// whenever the volume goes, including when OpenVolume gives up half-way.
struct DvdNavigator::Volume {
    ~Volume() {
        if (nav) dvdnav_close(nav);
    }
    dvdnav_t* nav = nullptr;
    std::string path;
    std::uint64_t discId = 0;
    // The nominal rate, 25 or 30, used for time codes. The video media type states 30000/1001 for
    // the latter.
    int fps = 25;
};

struct DvdNavigator::Output {
    // Borrowed: AddPin hands the pin itself to the filter.
    OutputPinBase* pin = nullptr;
    AM_MEDIA_TYPE type{};
    std::unique_ptr<SamplePool> pool;
    std::unique_ptr<DvdStreamAssembler> assembler;
    DvdStreamAssembler::Coding coding = DvdStreamAssembler::Coding::Mpeg2Video;
    // Set at the start and after a jump, so that the next sample is marked as a discontinuity;
    // Send clears it.
    bool first = true;
    // Points into audioTypes_ and is not freed here. Send clears it once a sample has taken the
    // type.
    const AM_MEDIA_TYPE* announce = nullptr;  // a new type the next sample carries
    ~Output() { FreeMediaType(type); }
};

namespace {

// The initial values stand when the first title set's information cannot be opened: a 720x576
// picture at 25 fps, shaped 4:3, with two-channel AC-3.
struct VolumeFacts {
    std::uint64_t discId = 0;
    int width = 720, height = 576, fps = 25;
    int aspectNum = 4, aspectDen = 3;
    int audioFormat = 0;  // as the title set states it: 0 AC-3, 2/3 MPEG, 4 LPCM
    int channels = 2;
};

// What the information files say about the first title set, and the disc id
// (the first 8 bytes of the library's digest of the information files).
std::optional<VolumeFacts> ReadFacts(const std::string& path) {
    dvd_reader_t* dvd = DVDOpen2(nullptr, &kQuietReader, path.c_str());
    if (!dvd) return std::nullopt;
    VolumeFacts facts;
    unsigned char digest[16]{};
    // Without the digest there is no disc id, and SetState depends on it to match a saved state to
    // its disc, so the volume is refused.
    if (DVDDiscID(dvd, digest) != 0) {
        DVDClose(dvd);
        return std::nullopt;
    }
    // The first byte ends up highest: a digest that begins 0x12 0x34 gives an id that begins
    // 0x1234.
    for (int i = 0; i < 8; ++i) facts.discId = facts.discId << 8 | digest[i];
    if (ifo_handle_t* ifo = ifoOpen(dvd, 1)) {
        const video_attr_t& v = ifo->vtsi_mat->vts_video_attr;
        const bool pal = v.video_format == 1;
        facts.fps = pal ? 25 : 30;
        // Picture size 3 is the one with half the lines. For a 25 fps disc, size 2 gives 352x576
        // and size 3 gives 352x288; otherwise size 3 gives 352x240.
        facts.height = v.picture_size == 3 ? (pal ? 288 : 240) : (pal ? 576 : 480);
        static const int widths[4] = {720, 704, 352, 352};
        facts.width = widths[v.picture_size & 3];
        if (v.display_aspect_ratio == 3) facts.aspectNum = 16, facts.aspectDen = 9;
        if (ifo->vtsi_mat->nr_of_vts_audio_streams > 0) {
            facts.audioFormat = ifo->vtsi_mat->vts_audio_attr[0].audio_format;
            // The disc stores the channel count less one, so 5 means six channels.
            facts.channels = ifo->vtsi_mat->vts_audio_attr[0].channels + 1;
        }
        ifoClose(ifo);
    }
    DVDClose(dvd);
    return facts;
}

// Overwrites the target without freeing it, so it must not own a format block yet. Sub-pictures
// pass `video` as true as well; the mediaKind inside the block tells the two apart.
void FillType(AM_MEDIA_TYPE* mt, const CODEC_FORMAT& f, bool video) {
    *mt = AM_MEDIA_TYPE{};
    mt->majortype = video ? MEDIATYPE_Video : MEDIATYPE_Audio;
    mt->subtype = MEDIASUBTYPE_CodecPacket;
    mt->formattype = FORMAT_CodecParameters;
    mt->bTemporalCompression = TRUE;
    BYTE* block = AllocFormatBuffer(*mt, sizeof(CODEC_FORMAT));
    if (block) std::memcpy(block, &f, sizeof f);
}

// Takes the number from the information files, not the library's stream format that
// CurrentAudioCoding works with. Other numbers yield nothing, and OpenVolume then falls back to
// AC-3.
std::optional<DvdStreamAssembler::Coding> AudioCodingOf(int titleSetFormat) {
    switch (titleSetFormat) {
        case 0: return DvdStreamAssembler::Coding::Ac3;
        case 2:
        case 3: return DvdStreamAssembler::Coding::MpegAudio;
        case 4: return DvdStreamAssembler::Coding::Lpcm;
        default: return std::nullopt;
    }
}

// The sample rate and the LPCM depth are constants here, not read from the disc; the codec and the
// channel count are what vary.
CODEC_FORMAT AudioFormat(DvdStreamAssembler::Coding coding, int channels) {
    CODEC_FORMAT a;
    a.mediaKind = 1;
    a.sampleRate = 48000;
    a.channels = channels;
    a.timeBaseNum = 1;
    a.timeBaseDen = 90000;
    switch (coding) {
        case DvdStreamAssembler::Coding::MpegAudio: a.codecId = AV_CODEC_ID_MP2; break;
        case DvdStreamAssembler::Coding::Lpcm:
            a.codecId = AV_CODEC_ID_PCM_DVD;
            a.bitsPerCodedSample = 16;
            break;
        default: a.codecId = AV_CODEC_ID_AC3; break;
    }
    return a;
}

}  // namespace

DvdNavigator::DvdNavigator() : FilterBase(CLSID_DvdNavigator) {}

DvdNavigator::~DvdNavigator() {
    Shutdown();
    RemovePins();
    // These three types own their format blocks apart from the outputs. An Output frees its own
    // type in its destructor.
    for (AM_MEDIA_TYPE& type : audioTypes_) FreeMediaType(type);
}

// The casts matter: with several interface bases, each interface lives at its own address inside
// the object, and returning plain `this` would hand out the wrong one.
void* DvdNavigator::QueryOther(REFIID riid) {
    if (IDvdControl2::Implements(riid)) return static_cast<IDvdControl2*>(this);
    if (IDvdInfo2::Implements(riid)) return static_cast<IDvdInfo2*>(this);
    return nullptr;
}

// ---- opening ---------------------------------------------------------------

HRESULT DvdNavigator::OpenVolume(const std::string& path) {
    if (State() != State_Stopped) return VFW_E_NOT_STOPPED;
    // The pins and their types are built from one volume, so a second one is refused instead of
    // replacing the first.
    if (volume_) return VFW_E_WRONG_STATE;
    // Sizes and the disc id come from a reader of its own, which ReadFacts closes again before the
    // navigation opens the same path.
    auto facts = ReadFacts(path);
    if (!facts) return VFW_E_DVD_INVALID_DISC;
    auto volume = std::make_unique<Volume>();
    if (dvdnav_open2(&volume->nav, nullptr, &kQuietNavigation, path.c_str()) != DVDNAV_STATUS_OK || !volume->nav) return VFW_E_DVD_INVALID_DISC;
    dvdnav_set_readahead_flag(volume->nav, 1);
    // Positions then count within the whole program chain, not within the current chapter.
    dvdnav_set_PGC_positioning_flag(volume->nav, 1);
    // The selectors take a plain char pointer, hence a writable array in place of a literal.
    char english[] = "en";
    dvdnav_menu_language_select(volume->nav, english);
    dvdnav_audio_language_select(volume->nav, english);
    dvdnav_spu_language_select(volume->nav, english);
    volume->path = path;
    volume->discId = facts->discId;
    volume->fps = facts->fps;

    // Makes a stream's pin, sample pool and parser together. The returned pointer stays good while
    // outputs_ grows, because the outputs are held by unique_ptr; video_, audio_ and subpicture_
    // rely on that.
    auto add = [this](std::u16string name, std::size_t queue, DvdStreamAssembler::Coding coding,
                      const CODEC_FORMAT& f, bool video) {
        auto out = std::make_unique<Output>();
        FillType(&out->type, f, video);
        auto pin = std::make_unique<OutputPinBase>(this, std::move(name), queue);
        out->pin = pin.get();
        out->pool = std::make_unique<SamplePool>(queue + 2);
        out->coding = coding;
        out->assembler = std::make_unique<DvdStreamAssembler>(coding);
        AddPin(std::move(pin));
        outputs_.push_back(std::move(out));
        return outputs_.back().get();
    };
    CODEC_FORMAT v;
    v.codecId = AV_CODEC_ID_MPEG2VIDEO;
    v.mediaKind = 0;
    v.width = facts->width;
    v.height = facts->height;
    // Pixels are as wide as the picture's display shape asks.
    v.sampleAspectNum = facts->aspectNum * facts->height;
    // A 4:3 picture of 720x576 gives 4 * 576 : 3 * 720 = 2304:2160, that is 16:15. A 16:9 picture
    // of 720x480 gives 7680:6480, that is 32:27.
    v.sampleAspectDen = facts->aspectDen * facts->width;
    v.frameRateNum = facts->fps == 25 ? 25 : 30000;
    v.frameRateDen = facts->fps == 25 ? 1 : 1001;
    v.timeBaseNum = 1;
    v.timeBaseDen = 90000;
    video_ = add(u"Video", kVideoQueue, DvdStreamAssembler::Coding::Mpeg2Video, v, true);

    // One type per audio coding: the pin connects with the first stream's, and a
    // stream of another coding chosen later is announced with its own in-band.
    const auto first = AudioCodingOf(facts->audioFormat).value_or(DvdStreamAssembler::Coding::Ac3);
    for (auto coding : {DvdStreamAssembler::Coding::Ac3, DvdStreamAssembler::Coding::MpegAudio,
                        DvdStreamAssembler::Coding::Lpcm})
        FillType(&audioTypes_[AudioTypeIndex(coding)], AudioFormat(coding, facts->channels), false);
    audio_ = add(u"Audio", kAudioQueue, first, AudioFormat(first, facts->channels), false);

    CODEC_FORMAT s;
    s.codecId = AV_CODEC_ID_DVD_SUBTITLE;
    s.mediaKind = 2;
    // Sub-pictures are laid out on the full display grid whatever the video's size.
    s.width = 720;
    s.height = facts->fps == 25 ? 576 : 480;
    s.timeBaseNum = 1;
    s.timeBaseDen = 90000;
    subpicture_ = add(u"SubPicture", kSubpictureQueue, DvdStreamAssembler::Coding::Subpicture, s, true);

    // Published last and under the lock, so that a call from another thread finds either no volume
    // or one whose pins already exist.
    std::lock_guard lock(navMutex_);
    volume_ = std::move(volume);
    return S_OK;
}

// A pin accepts just the type it was created with. For audio that is the first stream's coding;
// another coding does not reconnect the pin but travels with a sample, see SwitchAudioCoding.
HRESULT DvdNavigator::CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) {
    for (auto& out : outputs_)
        if (out->pin == pin) return MediaTypeMatches(mt, out->type) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    return VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT DvdNavigator::GetPinType(PinBase* pin, int index, AM_MEDIA_TYPE* mt) {
    if (!mt) return E_POINTER;
    for (auto& out : outputs_)
        if (out->pin == pin && index == 0) return CopyMediaType(mt, &out->type);
    return VFW_S_NO_MORE_ITEMS;
}

// ---- running ---------------------------------------------------------------

HRESULT DvdNavigator::OnActive() {
    // Resets what the reader works with and starts its thread as the last step, so that the thread
    // never sees values left from the run before.
    if (!volume_) return VFW_E_NOT_CONNECTED;
    ComPtr<IDvdSubpictureControl> control;
    // A peer with this interface is told what to show by SendSubpictureControl. For any other
    // peer, HandleBlock has to drop hidden sub-pictures itself.
    subpictureControlled_ = false;
    if (IPin* peer = subpicture_->pin->Peer())
        subpictureControlled_ = SUCCEEDED(peer->QueryInterface(IDvdSubpictureControl::iid, control.PutVoid()));
    // Audio of another coding than the connection's is announced again (the
    // decoder may have been connected anew meanwhile).
    if (const AM_MEDIA_TYPE& now = audioTypes_[AudioTypeIndex(audio_->coding)]; !MediaTypeMatches(now, audio_->type))
        audio_->announce = &now;
    // Makes the first navigation packet start the clock at zero, wherever on the disc it lies.
    timelineStarted_ = false;
    offset_ = lastEnd_ = mappedEnd_ = 0;
    // No real second equals this value, so the first played time is announced.
    lastSecond_ = UINT64_MAX;
    inStill_ = false;
    {
        std::lock_guard lock(marksMutex_);
        marks_.clear();
        events_.clear();
    }
    for (auto& out : outputs_) {
        out->assembler->Reset();
        out->first = true;
        // An open-ended segment. Half the largest value leaves room to add an offset without
        // overflow.
        out->pin->DeliverNewSegment(0, std::numeric_limits<LONGLONG>::max() / 2, 1.0);
    }
    {
        std::lock_guard lock(navMutex_);
        // Set before the thread starts: a command that arrives in between must wait in pending_
        // for the reader, not end at once as it would while stopped.
        readerRunning_ = true;
    }
    stopReading_ = false;
    // Assigning over a thread that is still joinable would terminate the process, so OnInactive
    // must have joined the previous one.
    reader_ = std::thread([this] { ReadLoop(); });
    return S_OK;
}

void DvdNavigator::OnInactive() {
    stopReading_ = true;
    // Joined before navMutex_ is taken: the reader takes that lock itself, and waiting for it with
    // the lock held would deadlock.
    if (reader_.joinable()) reader_.join();
    std::lock_guard lock(navMutex_);
    readerRunning_ = false;
    // Commands still pending have met no navigation packet since they were given, so they are
    // reported as cancelled, unlike those in reaching_ below.
    EndCommands(VFW_E_DVD_CMD_CANCELLED);
    std::lock_guard marks(marksMutex_);
    for (auto& r : reaching_) r.cmd->End(S_OK);  // they took effect; playback just stopped first
    reaching_.clear();
}

// Call with navMutex_ held, which guards pending_.
HRESULT DvdNavigator::EndCommands(HRESULT result) {
    for (auto& cmd : pending_) cmd->End(result);
    pending_.clear();
    return S_OK;
}

// The reader thread. Each pass announces due events, takes navMutex_ and fetches one block or
// event. The lock is released before samples are sent, because Send may wait on a full queue and
// takes the lock itself, and because commands must get through meanwhile.
void DvdNavigator::ReadLoop() {
    std::uint8_t block[kDvdPackSize];
    int errors = 0;
    std::uint64_t seenCommands = 0;
    while (!stopReading_) {
        PumpEvents();
        std::unique_lock nav(navMutex_);
        // During a still or after the end there is nothing to read until a command arrives, which
        // shows as a changed commands_. The loop polls every 10 ms, so PumpEvents goes on
        // announcing what playback reaches.
        if ((inStill_ || ended_) && commands_ == seenCommands) {
            nav.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        seenCommands = commands_;
        // Command sets jumped_ under this same lock after the navigation has moved, so whatever is
        // read from here on belongs to the new place.
        if (jumped_.exchange(false)) FlushForJump();
        if (ended_) {
            // A command after the end: playback starts again downstream.
            ended_ = false;
            for (auto& out : outputs_) {
                out->pin->DeliverBeginFlush();
                out->pin->DeliverEndFlush();
                out->pin->DeliverNewSegment(0, std::numeric_limits<LONGLONG>::max() / 2, 1.0);
            }
        }
        int event = 0;
        int length = 0;
        if (dvdnav_get_next_block(volume_->nav, block, &event, &length) != DVDNAV_STATUS_OK) {
            nav.unlock();
            NotifyEvent(EC_DVD_WARNING, DVD_WARNING_Read, 0);
            // Counts failures in a row, since a good read resets it. The sixteenth ends playback:
            // an abort event, the end of stream for the decoders, and no command left waiting for
            // a reader that is gone.
            if (++errors >= kMaxReadErrors) {
                NotifyEvent(EC_ERRORABORT, VFW_E_DVD_INVALID_DISC, 0);
                EndOfStream();
                std::lock_guard lock(navMutex_);
                readerRunning_ = false;  // commands from now on end at once
                EndCommands(VFW_E_DVD_CMD_CANCELLED);
                std::lock_guard marks(marksMutex_);
                for (auto& r : reaching_) r.cmd->End(VFW_E_DVD_CMD_CANCELLED);
                reaching_.clear();
                return;
            }
            continue;
        }
        errors = 0;
        // The library repeats the still event for as long as the still lasts, so another event,
        // apart from the empty one, shows that it is over.
        if (event != DVDNAV_STILL_FRAME && event != DVDNAV_NOP && inStill_) {
            inStill_ = false;
            Raise(EC_DVD_STILL_OFF);
        }
        switch (event) {
            case DVDNAV_BLOCK_OK: {
                nav.unlock();
                HandleBlock(block, static_cast<std::size_t>(std::max(length, 0)));
                break;
            }
            case DVDNAV_NAV_PACKET: {
                HandleNavPacket();
                // The library reports a highlight only when the button changes; a
                // menu's first buttons arrive with its navigation packet.
                const bool highlightChanged = CheckHighlight();
                nav.unlock();
                // HandleNavPacket runs with the lock held and can only ask for this flush; the
                // sending waits until the lock is free. The held units keep their times, since
                // those were mapped when the data went in.
                if (std::exchange(flushHeld_, false)) FlushAssemblers(false);
                if (highlightChanged) SendSubpictureControl();
                break;
            }
            case DVDNAV_STILL_FRAME: {
                // For an event, the library fills the block buffer with the event's structure
                // instead of pack data.
                int seconds = reinterpret_cast<dvdnav_still_event_t*>(block)->length;
                nav.unlock();
                HandleStill(seconds);
                break;
            }
            case DVDNAV_WAIT:
                // Queued samples already carry times on one continuous clock, so reading need not
                // pause until they have played.
                dvdnav_wait_skip(volume_->nav);
                break;
            case DVDNAV_SPU_CLUT_CHANGE:
                std::memcpy(palette_, block, sizeof palette_);
                havePalette_ = true;
                nav.unlock();
                SendSubpictureControl();
                break;
            case DVDNAV_HIGHLIGHT:
                CheckLocation();
                nav.unlock();
                SendSubpictureControl();
                break;
            case DVDNAV_SPU_STREAM_CHANGE:
            case DVDNAV_AUDIO_STREAM_CHANGE:
            case DVDNAV_VTS_CHANGE:
            case DVDNAV_CELL_CHANGE:
                CheckLocation();
                break;
            case DVDNAV_HOP_CHANNEL:
                nav.unlock();
                // A channel hop breaks the stream, so half-assembled units are thrown away here,
                // whereas the other flushes in this loop deliver them.
                FlushAssemblers(true);
                break;
            case DVDNAV_STOP:
                ended_ = true;
                // No further navigation packet will come to complete the waiting commands, so they
                // end now.
                EndCommands(S_OK);
                nav.unlock();
                FlushAssemblers(false);
                domain_ = DVD_DOMAIN_Stop;
                {
                    Mark stopped;
                    // The stop is placed at the end of what has been read, so callers go on seeing
                    // the title until playback gets there.
                    stopped.at = Next100ns();
                    stopped.domain = DVD_DOMAIN_Stop;
                    std::lock_guard lock(marksMutex_);
                    marks_.push_back(stopped);
                    latest_ = stopped;
                }
                Raise(EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_Stop);
                Raise(EC_DVD_PLAYBACK_STOPPED);
                // Comes after FlushAssemblers, so that the last units are queued ahead of the end
                // marker.
                EndOfStream();
                break;
            default:
                break;
        }
    }
}

// Call with navMutex_ held. Nothing is returned for a coding outside these three, and HandleBlock
// then keeps the present one.
std::optional<DvdStreamAssembler::Coding> DvdNavigator::CurrentAudioCoding() const {
    std::optional<int> logical = LogicalAudio();
    if (!logical) return std::nullopt;
    switch (dvdnav_audio_stream_format(volume_->nav, static_cast<uint8_t>(*logical))) {
        case DVD_AUDIO_FORMAT_AC3: return DvdStreamAssembler::Coding::Ac3;
        case DVD_AUDIO_FORMAT_MPEG:
        case DVD_AUDIO_FORMAT_MPEG2_EXT: return DvdStreamAssembler::Coding::MpegAudio;
        case DVD_AUDIO_FORMAT_LPCM: return DvdStreamAssembler::Coding::Lpcm;
        default: return std::nullopt;
    }
}

void DvdNavigator::SwitchAudioCoding(DvdStreamAssembler::Coding coding) {
    // What the old coding's parser still holds plays out first.
    audio_->assembler->Flush([&](const std::uint8_t* data, std::size_t n, auto pts) { Send(*audio_, data, n, pts); });
    audio_->assembler = std::make_unique<DvdStreamAssembler>(coding);
    audio_->coding = coding;
    // Set after the flush above: the new type must ride on the first sample of the new coding, not
    // on the leftovers of the old one.
    audio_->announce = &audioTypes_[AudioTypeIndex(coding)];
}

// The library's stream numbers: a logical stream (the disc's track list) maps to
// a physical one, counted within its coding (AC-3 0x80.., MPEG 0xC0.., LPCM 0xA0..).
std::optional<int> DvdNavigator::LogicalAudio() const {
    // A track picked with SelectAudioStream or restored by SetState wins over the one the disc's
    // program selected.
    if (audioChoice_) return *audioChoice_;
    // The library tells the physical stream playing; the first track that maps to
    // it is the one.
    int8_t active = dvdnav_get_active_audio_stream(volume_->nav);
    if (active < 0) return std::nullopt;
    for (int logical = 0; logical < 8; ++logical)
        if (dvdnav_get_audio_logical_stream(volume_->nav, static_cast<uint8_t>(logical)) == active) return logical;
    return std::nullopt;
}

std::optional<int> DvdNavigator::PhysicalAudio() const {
    std::optional<int> logical = LogicalAudio();
    if (!logical) return std::nullopt;
    int8_t physical = dvdnav_get_audio_logical_stream(volume_->nav, static_cast<uint8_t>(*logical));
    // A track the title lacks becomes nothing, which equals no payload's stream number, so
    // HandleBlock lets no audio through.
    return physical < 0 ? std::nullopt : std::optional<int>(physical);
}

std::optional<int> DvdNavigator::PhysicalSubpicture() const {
    int logical = -1;
    if (subpictureChoice_) {
        logical = *subpictureChoice_;
    } else {
        // The physical stream, with bit 7 set while it is hidden (only forced units
        // show); -1 when the title has none.
        int8_t active = dvdnav_get_active_spu_stream(volume_->nav);
        if (active == -1) return std::nullopt;
        // Strips the hidden flag and leaves the number: 0x83 is stream 3, hidden.
        return active & 0x1F;
    }
    // The library maps physical to logical, so the reverse is found by trying each number. If none
    // matches, the chosen number itself is used.
    for (int physical = 0; physical < 32; ++physical)
        if (dvdnav_get_spu_logical_stream(volume_->nav, static_cast<uint8_t>(physical)) == logical) return physical;
    return logical;
}

// The stream choices are read once per pack under navMutex_ and then used without it, because Send
// may wait and needs the lock itself.
void DvdNavigator::HandleBlock(const std::uint8_t* block, std::size_t size) {
    std::optional<int> audio, subpicture;
    std::optional<DvdStreamAssembler::Coding> audioCoding;
    bool dropSubpictures = false;
    {
        std::lock_guard nav(navMutex_);
        audio = PhysicalAudio();
        audioCoding = CurrentAudioCoding();
        subpicture = PhysicalSubpicture();
        // Dropping is limited to titles, so menus keep their sub-pictures whatever the setting.
        // SetSubpictureState's choice comes first; without one, bit 7 of the active stream tells
        // whether it is hidden.
        if (!subpictureControlled_ && domain_ == DVD_DOMAIN_Title) {
            bool shown = subpictureShown_ ? *subpictureShown_ : !(dvdnav_get_active_spu_stream(volume_->nav) & 0x80);
            dropSubpictures = !shown;
        }
    }
    // Done before the pack is split, so that this pack's payloads are already compared with the
    // new coding.
    if (audioCoding && *audioCoding != audio_->coding && audio_->pin->IsConnected()) SwitchAudioCoding(*audioCoding);
    SplitDvdPack(block, size, [&](const DvdPayload& p) {
        Output* out = nullptr;
        switch (p.kind) {
            case DvdPayload::Kind::Video: out = video_; break;
            case DvdPayload::Kind::Ac3:
                // Stream numbers start again within each coding, so the number alone would confuse
                // the first AC-3 stream with the first MPEG one; both must match.
                if (audio_->coding == DvdStreamAssembler::Coding::Ac3 && audio == p.stream) out = audio_;
                break;
            case DvdPayload::Kind::MpegAudio:
                if (audio_->coding == DvdStreamAssembler::Coding::MpegAudio && audio == p.stream) out = audio_;
                break;
            case DvdPayload::Kind::Lpcm:
                if (audio_->coding == DvdStreamAssembler::Coding::Lpcm && audio == p.stream) out = audio_;
                break;
            case DvdPayload::Kind::Subpicture:
                if (subpicture == p.stream && !dropSubpictures) out = subpicture_;
                break;
        }
        // A jump given in the middle of a pack drops the rest of it, since that data belongs to
        // the place being left.
        if (!out || !out->pin->IsConnected() || jumped_) return;
        // Times go in already on the stream clock, so that a unit the parser still
        // holds when the timeline moves on keeps the time it was read with.
        std::optional<std::int64_t> mapped;
        // Before the first navigation packet there is no offset yet, so the data goes in without a
        // time.
        if (p.pts && timelineStarted_) mapped = *p.pts + offset_;
        out->assembler->Add(p.data, p.size, mapped, [&](const std::uint8_t* data, std::size_t n, auto pts) {
            Send(*out, data, n, pts);
        });
    });
}

// Queues one assembled unit and sets the reader's pace, since it waits while the pin's queue is
// full. Runs on the reader thread and must be called without navMutex_.
void DvdNavigator::Send(Output& out, const std::uint8_t* data, std::size_t size, std::optional<std::int64_t> pts) {
    SamplePtr sample = out.pool->Get();
    sample->Assign(data, size);
    if (pts) {
        REFERENCE_TIME t = To100ns(*pts);
        // Just the start is known, so the sample gets an empty interval.
        sample->SetTime(t, t);
    }
    sample->SetSyncPoint(true);
    sample->SetDiscontinuity(out.first);
    out.first = false;
    if (out.announce) sample->SetMediaType(*std::exchange(out.announce, nullptr));
    StreamItem item;
    item.sample = std::move(sample);
    SampleQueue& queue = out.pin->Queue();
    // Each 20 ms timeout is used to announce due events and to look for a reason not to wait on. A
    // stop or a jump leaves the loop and gives the sample up.
    for (;;) {
        auto result = queue.Push(item, std::chrono::milliseconds(20));
        if (result != SampleQueue::PushResult::TimedOut || stopReading_ || jumped_) break;
        PumpEvents();
        {
            // Paused with full queues: a command has reached the navigation and
            // plays as soon as the graph runs; its caller need not wait for that.
            std::lock_guard nav(navMutex_);
            if (State() != State_Running && !pending_.empty()) EndCommands(S_OK);
        }
        // The streams are interleaved, so the data an empty queue needs may lie behind this
        // sample; waiting here could then stall playback for good. With 24 video samples queued
        // and no audio, for example, the video queue is allowed to grow. Sub-pictures do not count
        // as starving, as they are sparse and their queue is often empty.
        bool starving = false;
        for (auto& other : outputs_)
            if (other.get() != &out && other->pin->IsConnected() && other->pin->Queue().Size() == 0 &&
                other.get() != subpicture_)
                starving = true;
        if (starving && queue.Size() < kHardLimit) {
            queue.ForcePush(item);
            break;
        }
    }
}

// Empties the pins and the parsers after a jump and leaves the new time offset to the next
// navigation packet. Runs with navMutex_ held.
void DvdNavigator::FlushForJump() {
    for (auto& out : outputs_) {
        out->pin->DeliverBeginFlush();
        out->pin->DeliverEndFlush();
        out->assembler->Reset();
        out->first = true;
    }
    // If no navigation packet has been seen, there is nothing to move: the first one starts the
    // clock by itself.
    if (!timelineStarted_) return;
    rebase_ = true;
    // What was read of the old place will not play: forget its marks and events.
    const REFERENCE_TIME played = PlayedTime();
    // Drops what lies ahead of playback. With marks at 4, 5.5 and 6 seconds and playback at 5, the
    // last two go, and the one at 4 still describes what is on screen.
    std::lock_guard lock(marksMutex_);
    while (marks_.size() > 1 && marks_.back().at > played) marks_.pop_back();
    std::erase_if(events_, [&](const TimedEvent& e) { return e.at > played; });
    // Changes are announced against what plays, so that the new place's are not lost.
    if (!marks_.empty()) {
        domain_ = marks_.back().domain;
        title_ = marks_.back().title;
        chapter_ = marks_.back().chapter;
    }
}

// Empties the parsers, either by sending what they hold or, with `discard`, by dropping it.
// Sending can wait and takes navMutex_, so call this without the lock.
void DvdNavigator::FlushAssemblers(bool discard) {
    for (auto& out : outputs_) {
        if (!discard && out->pin->IsConnected())
            out->assembler->Flush([&](const std::uint8_t* data, std::size_t n, auto pts) { Send(*out, data, n, pts); });
        out->assembler->Reset();
    }
}

void DvdNavigator::EndOfStream() {
    for (auto& out : outputs_) {
        StreamItem eos;
        eos.kind = StreamItem::Kind::EndOfStream;
        // Forced past the limit, so that the end marker neither waits on a full queue nor gets
        // lost.
        out->pin->Queue().ForcePush(eos);
    }
}

// Stream time is the disc's time plus offset_, both in 90 kHz ticks. This picks the offset for the
// VOBU that begins here, records a mark for it and hands on the waiting commands. Runs with
// navMutex_ held.
void DvdNavigator::HandleNavPacket() {
    pci_t* pci = dvdnav_get_current_nav_pci(volume_->nav);
    if (!pci) return;
    const std::int64_t start = pci->pci_gi.vobu_s_ptm;
    const std::int64_t end = pci->pci_gi.vobu_e_ptm;
    if (!timelineStarted_) {
        // A first VOBU from 9000 to 54000 gives offset_ -9000, so it plays from 0 to 45000 and
        // mappedEnd_ becomes 45000.
        offset_ = -start;
        timelineStarted_ = true;
    } else if (rebase_) {
        // Just after what plays now, leaving the decoders a moment for the first picture.
        constexpr REFERENCE_TIME kLead = 1'000'000;  // 100 ms
        // With playback at 2 seconds and a VOBU that starts at 9000, the target is
        // To90k(21,000,000) = 189000 and offset_ becomes 180000. PlayedTime can be -1 when nothing
        // was delivered, hence the floor of zero.
        offset_ = To90k(std::max<REFERENCE_TIME>(PlayedTime(), 0) + kLead) - start;
        mappedEnd_ = start + offset_;
        // Data read between the jump and this packet was timed with the old offset, so it is
        // dropped.
        for (auto& out : outputs_) out->assembler->Reset();
    } else if (start != lastEnd_) {
        // Where the first VOBU's mapped end was 45000, a cell whose times start again at 0 gets
        // offset_ 45000 and follows without a gap.
        offset_ = mappedEnd_ - start;  // a new cell or title: continue where the last VOBU ended
        flushHeld_ = true;             // what the parsers hold belongs before it
    }
    lastEnd_ = end;
    mappedEnd_ = rebase_ ? end + offset_ : std::max(mappedEnd_, end + offset_);
    rebase_ = false;
    // Must come before the mark is filled, which copies the domain, title and chapter refreshed
    // here.
    CheckLocation();
    Mark mark;
    mark.at = To100ns(start + offset_);
    mark.domain = domain_;
    mark.title = domain_ == DVD_DOMAIN_Title ? title_ : 0;
    mark.chapter = domain_ == DVD_DOMAIN_Title ? chapter_ : 0;
    mark.titleTime = std::max<std::int64_t>(0, dvdnav_get_current_time(volume_->nav));
    std::lock_guard lock(marksMutex_);
    marks_.push_back(mark);
    latest_ = mark;
    // The commands given before this packet now have a place on the stream clock. PumpEvents ends
    // them when playback reaches it.
    for (auto& cmd : pending_) reaching_.push_back({cmd, mark.at, std::chrono::steady_clock::now()});
    pending_.clear();
}

void DvdNavigator::HandleStill(int seconds) {
    // The held picture: what the parser keeps, then a sequence end so that the
    // decoder shows it now instead of waiting for the next picture.
    FlushAssemblers(false);
    if (video_->pin->IsConnected()) {
        static const std::uint8_t kSequenceEnd[4] = {0, 0, 1, 0xB7};
        // Sent without a time, as it is a bare end code and no picture.
        Send(*video_, kSequenceEnd, sizeof kSequenceEnd, std::nullopt);
    }
    std::unique_lock nav(navMutex_);
    // The library reports the same still again after a command that does not leave it, so the
    // event is raised just once. Its second value is the length in seconds, or -1 for an endless
    // still.
    if (!inStill_) {
        inStill_ = true;
        Raise(EC_DVD_STILL_ON, buttons_ == 0 ? 1 : 0, seconds == 0xFF ? LONG_PTR(-1) : seconds);
    }
    if (seconds == 0xFF) return;  // endless: the loop waits for a command
    // A timed still ends when playback has shown it for its time.
    const REFERENCE_TIME until = To100ns(mappedEnd_) + seconds * 10'000'000LL;
    const std::uint64_t commands = commands_;
    nav.unlock();
    while (!stopReading_ && PlayedTime() < until) {
        PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::lock_guard lock(navMutex_);
        // A command cuts the wait short without skipping the still: inStill_ stays set, and
        // ReadLoop asks the library what comes next.
        if (commands_ != commands) return;
    }
    nav.lock();
    // The still took up time on the stream clock, so the next cell must be placed after it.
    mappedEnd_ = std::max(mappedEnd_, To90k(until));
    dvdnav_still_skip(volume_->nav);
    inStill_ = false;
    Raise(EC_DVD_STILL_OFF);
}

DVD_DOMAIN DvdNavigator::DomainNow() const {
    dvdnav_t* nav = volume_->nav;
    if (dvdnav_is_domain_vts(nav)) return DVD_DOMAIN_Title;
    if (dvdnav_is_domain_vtsm(nav)) return DVD_DOMAIN_VideoTitleSetMenu;
    if (dvdnav_is_domain_vmgm(nav)) return DVD_DOMAIN_VideoManagerMenu;
    if (dvdnav_is_domain_fp(nav)) return DVD_DOMAIN_FirstPlay;
    return DVD_DOMAIN_Stop;
}

// Compares the navigation's present state with what was last announced and raises an event for
// each difference. Runs with navMutex_ held. The events are stamped with the reading position and
// go out when playback gets there.
void DvdNavigator::CheckLocation() {
    dvdnav_t* nav = volume_->nav;
    DVD_DOMAIN domain = DomainNow();
    if (domain != domain_) {
        domain_ = domain;
        Raise(EC_DVD_DOMAIN_CHANGE, domain);
        // Cleared so that coming back to the same title from a menu is announced again.
        if (domain != DVD_DOMAIN_Title) title_ = chapter_ = 0;
    }
    int32_t title = 0, part = 0;
    if (domain == DVD_DOMAIN_Title && dvdnav_current_title_info(nav, &title, &part) == DVDNAV_STATUS_OK &&
        title > 0) {
        if (static_cast<ULONG>(title) != title_) {
            title_ = static_cast<ULONG>(title);
            // Cleared so that the new title's chapter is announced even when its number equals the
            // old one.
            chapter_ = 0;
            Raise(EC_DVD_TITLE_CHANGE, title);
        }
        if (part > 0 && static_cast<ULONG>(part) != chapter_) {
            chapter_ = static_cast<ULONG>(part);
            Raise(EC_DVD_CHAPTER_START, part);
        }
    }
    ULONG buttons = 0;
    int32_t button = 0;
    if (pci_t* pci = dvdnav_get_current_nav_pci(nav)) buttons = pci->hli.hl_gi.btn_ns;
    dvdnav_get_current_highlight(nav, &button);
    if (buttons != buttons_ || (buttons && static_cast<ULONG>(button) != button_)) {
        buttons_ = buttons;
        button_ = buttons ? static_cast<ULONG>(button) : 0;
        Raise(EC_DVD_BUTTON_CHANGE, static_cast<LONG_PTR>(buttons_), static_cast<LONG_PTR>(button_));
    }
    user_ops_t ops = dvdnav_get_restrictions(nav);
    std::uint32_t uops = 0;
    // The restrictions are a bit-field structure. Copying them into an integer of the same size
    // makes them comparable and fit for an event parameter.
    static_assert(sizeof ops == sizeof uops);
    std::memcpy(&uops, &ops, sizeof uops);
    if (uops != uops_) {
        uops_ = uops;
        Raise(EC_DVD_VALID_UOPS_CHANGE, static_cast<LONG_PTR>(uops));
    }
    if (std::optional<int> audio = LogicalAudio(); audio && *audio != audioStream_) {
        audioStream_ = *audio;
        Raise(EC_DVD_AUDIO_STREAM_CHANGE, *audio);
    }
    if (std::optional<int> sub = PhysicalSubpicture(); sub && *sub != subpictureStream_) {
        subpictureStream_ = *sub;
        // The physical number is what is remembered, while the event reports the logical one,
        // which callers use for selecting.
        Raise(EC_DVD_SUBPICTURE_STREAM_CHANGE, dvdnav_get_spu_logical_stream(nav, static_cast<uint8_t>(*sub)));
    }
}

// Tells whether the buttons changed since the last call, by packing the highlight's start time,
// the button and the button count into one number; zero means no buttons. Start 0x100 with button
// 2 of 6 gives 0x100000206.
bool DvdNavigator::CheckHighlight() {
    std::uint64_t key = 0;
    if (pci_t* pci = dvdnav_get_current_nav_pci(volume_->nav); pci && pci->hli.hl_gi.btn_ns > 0) {
        int32_t button = 0;
        dvdnav_get_current_highlight(volume_->nav, &button);
        key = std::uint64_t{pci->hli.hl_gi.hli_s_ptm} << 24 | std::uint64_t(button & 0xFF) << 8 | pci->hli.hl_gi.btn_ns;
    }
    return std::exchange(highlightKey_, key) != key;
}

// Takes navMutex_ itself, so call it without the lock. The values are gathered under the lock and
// passed to the peer after its release. A peer without the interface is left alone.
void DvdNavigator::SendSubpictureControl() {
    IPin* peer = subpicture_->pin->Peer();
    ComPtr<IDvdSubpictureControl> control;
    if (!peer || FAILED(peer->QueryInterface(IDvdSubpictureControl::iid, control.PutVoid()))) return;
    DVD_SUBPICTURE_HIGHLIGHT highlight;
    bool shown = true;
    {
        std::lock_guard nav(navMutex_);
        int32_t button = 0;
        dvdnav_highlight_area_t area{};
        pci_t* pci = dvdnav_get_current_nav_pci(volume_->nav);
        if (pci && pci->hli.hl_gi.btn_ns > 0 && dvdnav_get_current_highlight(volume_->nav, &button) == DVDNAV_STATUS_OK &&
            button > 0 && dvdnav_get_highlight_area(pci, button, 0, &area) == DVDNAV_STATUS_OK) {
            highlight.Active = TRUE;
            // The library's end coordinates are inclusive while a RECT's are not: an end of 99
            // becomes 100.
            highlight.Area = RECT{area.sx, area.sy, area.ex + 1, area.ey + 1};
            for (int i = 0; i < 4; ++i) {
                // The upper half of the word holds four colour indexes and the lower half four
                // contrasts, entry 0 lowest. 0x3210FFF0 gives colours 0, 1, 2, 3 and contrasts 0,
                // 15, 15, 15.
                highlight.Color[i] = static_cast<BYTE>(area.palette >> (16 + 4 * i) & 0xF);
                highlight.Contrast[i] = static_cast<BYTE>(area.palette >> (4 * i) & 0xF);
            }
        }
        int8_t active = dvdnav_get_active_spu_stream(volume_->nav);
        shown = subpictureShown_ ? *subpictureShown_ : !(active & 0x80);
    }
    if (havePalette_) control->SetPalette(palette_);
    control->SetHighlight(&highlight);
    control->ShowSubpictures(shown ? TRUE : FALSE);
}

// ---- events and the played place --------------------------------------------

REFERENCE_TIME DvdNavigator::Next100ns() const { return timelineStarted_ ? To100ns(mappedEnd_) : 0; }

// Reading runs ahead of playback by whatever is queued, so an event is stored with the time read
// up to, and PumpEvents sends it when playback arrives there.
void DvdNavigator::Raise(LONG code, LONG_PTR p1, LONG_PTR p2) {
    std::lock_guard lock(marksMutex_);
    events_.push_back({Next100ns(), code, p1, p2});
}

// While the graph runs, the stream clock tells the time. Paused, or with no clock time to be had,
// the newest time delivered on a pin stands in, or -1 if there is none.
REFERENCE_TIME DvdNavigator::PlayedTime() const {
    REFERENCE_TIME now = 0;
    if (State() == State_Running && StreamTime(&now)) return now;
    REFERENCE_TIME newest = -1;
    for (auto& out : outputs_) newest = std::max(newest, out->pin->LastDeliveredTime());
    return newest;
}

// Finds the last mark at or before the played time and moves its title time on by the difference.
// With marks at 0, 5,000,000 and 10,000,000 and playback at 7,000,000, the second is taken and
// 18000 ticks are added. Takes marksMutex_, so the caller must not hold it.
DvdNavigator::Mark DvdNavigator::PlayedMark() const {
    REFERENCE_TIME played = PlayedTime();
    std::lock_guard lock(marksMutex_);
    if (marks_.empty()) return latest_;
    auto it = std::upper_bound(marks_.begin(), marks_.end(), played,
                               [](REFERENCE_TIME t, const Mark& m) { return t < m.at; });
    // Playback that has not yet reached the first mark is described by that mark.
    Mark mark = it == marks_.begin() ? *it : *std::prev(it);
    if (played > mark.at) mark.titleTime += To90k(played - mark.at);
    // Within one title the time may not run past the next mark's, as it would otherwise during a
    // still, when the clock moves on but the title does not.
    if (it != marks_.end() && it != marks_.begin() && it->domain == mark.domain && it->title == mark.title)
        mark.titleTime = std::min(mark.titleTime, it->titleTime);
    return mark;
}

// Announces whatever playback has reached since the last call: stored events, completed commands
// and the running time. The reader calls it on each pass and while it waits, so a full queue does
// not hold events up.
void DvdNavigator::PumpEvents() {
    const REFERENCE_TIME played = PlayedTime();
    std::vector<TimedEvent> due;
    {
        // Due events are only collected here and sent after the lock is released. Old marks go as
        // well, once the following one has been reached, but at least two are kept.
        std::lock_guard lock(marksMutex_);
        while (!events_.empty() && events_.front().at <= played) {
            due.push_back(events_.front());
            events_.pop_front();
        }
        while (marks_.size() > 2 && marks_[1].at <= played) marks_.pop_front();
    }
    for (auto& e : due) NotifyEvent(e.code, e.p1, e.p2);
    {
        const bool running = State() == State_Running;
        const auto now = std::chrono::steady_clock::now();
        std::lock_guard lock(marksMutex_);
        std::erase_if(reaching_, [&](const Reaching& r) {
            // A command ends when playback reaches its place, or 3 seconds after its packet was
            // read if that takes longer. Unless the graph runs, it ends at once, since the clock
            // would not get there.
            if (running && played < r.at && now - r.read < std::chrono::seconds(3)) return false;
            r.cmd->End(S_OK);
            return true;
        });
    }
    Mark mark = PlayedMark();
    if (mark.domain != DVD_DOMAIN_Title || played < 0) return;
    const std::uint64_t second = static_cast<std::uint64_t>(mark.titleTime / 90000);
    // One announcement per second of title time. Testing for a difference, not an increase, lets a
    // jump backwards be announced too.
    if (second == lastSecond_) return;
    lastSecond_ = second;
    DVD_HMSF_TIMECODE tc = ToHmsf(mark.titleTime, volume_->fps);
    tc.bFrames = 0;
    NotifyEvent(EC_DVD_CURRENT_HMSF_TIME, PackHmsf(tc), PackTimeCode(tc, volume_->fps));
    NotifyEvent(EC_DVD_CURRENT_TIME, PackTimeCode(tc, volume_->fps), 0);
}

// ---- commands ----------------------------------------------------------------

template <class Action>
HRESULT DvdNavigator::Command(DWORD flags, IDvdCmd** ppCmd, Action action, bool jump) {
    // The common path of the commands: `action` changes the navigation under navMutex_, then the
    // reader is told and a command object tracks completion. If `action` fails, its result is
    // returned, no object is made and the reader is not disturbed.
    if (ppCmd) *ppCmd = nullptr;
    std::unique_lock nav(navMutex_);
    if (!volume_) return VFW_E_DVD_GRAPHNOTREADY;
    HRESULT hr = action(volume_->nav);
    if (FAILED(hr)) return hr;
    // Wakes a reader that idles in a still or after the end.
    ++commands_;
    // Without a reader nothing is queued, so there is nothing to flush.
    if (jump && readerRunning_) jumped_ = true;
    auto cmd = MakeCom<DvdCommand>();
    cmd->Start();
    // The reader ends the command when playback reaches its effect. While stopped nobody would, so
    // it ends here.
    if (readerRunning_)
        pending_.push_back(cmd);
    else
        cmd->End(S_OK);
    // Released before the wait below: the reader needs this lock to complete the command, and a
    // blocking call would otherwise hang.
    nav.unlock();
    if (flags & DVD_CMD_FLAG_Block) cmd->WaitForEnd();
    // Detach passes the reference on, so the caller has to release the object.
    if (ppCmd) *ppCmd = cmd.Detach();
    return S_OK;
}

namespace {

HRESULT Checked(dvdnav_status_t status, HRESULT failure) { return status == DVDNAV_STATUS_OK ? S_OK : failure; }

}  // namespace

HRESULT DvdNavigator::PlayTitle(ULONG ulTitle, DWORD dwFlags, IDvdCmd** ppCmd) {
    return PlayChapterInTitle(ulTitle, 1, dwFlags, ppCmd);
}

HRESULT DvdNavigator::PlayChapterInTitle(ULONG ulTitle, ULONG ulChapter, DWORD dwFlags, IDvdCmd** ppCmd) {
    return Command(dwFlags, ppCmd, [&](dvdnav_t* nav) -> HRESULT {
        // The numbers are checked first, so that a wrong one gives E_INVALIDARG; a refusal after
        // that means the disc does not allow the move.
        int32_t titles = 0, parts = 0;
        if (dvdnav_get_number_of_titles(nav, &titles) != DVDNAV_STATUS_OK || ulTitle < 1 ||
            ulTitle > static_cast<ULONG>(titles))
            return E_INVALIDARG;
        if (dvdnav_get_number_of_parts(nav, static_cast<int32_t>(ulTitle), &parts) != DVDNAV_STATUS_OK ||
            ulChapter < 1 || ulChapter > static_cast<ULONG>(parts))
            return E_INVALIDARG;
        return Checked(dvdnav_part_play(nav, static_cast<int32_t>(ulTitle), static_cast<int32_t>(ulChapter)),
                       VFW_E_DVD_OPERATION_INHIBITED);
    });
}

HRESULT DvdNavigator::PlayAtTimeInTitle(ULONG ulTitle, DVD_HMSF_TIMECODE* pStartTime, DWORD dwFlags,
                                        IDvdCmd** ppCmd) {
    if (!pStartTime) return E_POINTER;
    const DVD_HMSF_TIMECODE at = *pStartTime;
    return Command(dwFlags, ppCmd, [&](dvdnav_t* nav) -> HRESULT {
        int32_t titles = 0;
        if (dvdnav_get_number_of_titles(nav, &titles) != DVDNAV_STATUS_OK || ulTitle < 1 ||
            ulTitle > static_cast<ULONG>(titles))
            return E_INVALIDARG;
        // The time search works inside the title that plays, so the title is entered first. Time 0
        // is its beginning and needs no search.
        if (dvdnav_part_play(nav, static_cast<int32_t>(ulTitle), 1) != DVDNAV_STATUS_OK)
            return VFW_E_DVD_OPERATION_INHIBITED;
        std::int64_t time = FromHmsf(at, volume_->fps);
        if (time > 0 && dvdnav_time_search(nav, static_cast<uint64_t>(time)) != DVDNAV_STATUS_OK) return E_INVALIDARG;
        return S_OK;
    });
}

HRESULT DvdNavigator::PlayAtTime(DVD_HMSF_TIMECODE* pTime, DWORD dwFlags, IDvdCmd** ppCmd) {
    if (!pTime) return E_POINTER;
    const DVD_HMSF_TIMECODE at = *pTime;
    return Command(dwFlags, ppCmd, [&](dvdnav_t* nav) -> HRESULT {
        // The time counts from the start of the present title, so it has no meaning in a menu.
        if (!dvdnav_is_domain_vts(nav)) return VFW_E_DVD_INVALIDDOMAIN;
        return Checked(dvdnav_time_search(nav, static_cast<uint64_t>(FromHmsf(at, volume_->fps))), E_INVALIDARG);
    });
}

// Next and previous count from the chapter playing, not from how far reading has got.
HRESULT DvdNavigator::PlayNextChapter(DWORD dwFlags, IDvdCmd** ppCmd) {
    return Command(dwFlags, ppCmd, [&](dvdnav_t* nav) -> HRESULT {
        Mark playing = PlayedMark();
        int32_t parts = 0;
        if (playing.domain != DVD_DOMAIN_Title || playing.title == 0) return VFW_E_DVD_INVALIDDOMAIN;
        if (dvdnav_get_number_of_parts(nav, static_cast<int32_t>(playing.title), &parts) != DVDNAV_STATUS_OK ||
            playing.chapter + 1 > static_cast<ULONG>(parts))
            return VFW_E_DVD_OPERATION_INHIBITED;  // the last chapter plays
        return Checked(dvdnav_part_play(nav, static_cast<int32_t>(playing.title), static_cast<int32_t>(playing.chapter + 1)),
                       VFW_E_DVD_OPERATION_INHIBITED);
    });
}

HRESULT DvdNavigator::PlayPrevChapter(DWORD dwFlags, IDvdCmd** ppCmd) {
    return Command(dwFlags, ppCmd, [&](dvdnav_t* nav) -> HRESULT {
        Mark playing = PlayedMark();
        if (playing.domain != DVD_DOMAIN_Title || playing.title == 0) return VFW_E_DVD_INVALIDDOMAIN;
        // From the first chapter this starts the same chapter again instead of failing.
        const ULONG chapter = playing.chapter > 1 ? playing.chapter - 1 : 1;
        return Checked(dvdnav_part_play(nav, static_cast<int32_t>(playing.title), static_cast<int32_t>(chapter)),
                       VFW_E_DVD_OPERATION_INHIBITED);
    });
}

HRESULT DvdNavigator::ShowMenu(DVD_MENU_ID MenuID, DWORD dwFlags, IDvdCmd** ppCmd) {
    // The range is checked before the cast below, which relies on both enumerations numbering the
    // menus alike.
    if (MenuID < DVD_MENU_Title || MenuID > DVD_MENU_Chapter) return E_INVALIDARG;
    return Command(dwFlags, ppCmd, [&](dvdnav_t* nav) -> HRESULT {
        return Checked(dvdnav_menu_call(nav, static_cast<DVDMenuID_t>(MenuID)), VFW_E_DVD_MENU_DOES_NOT_EXIST);
    });
}

namespace {

// The buttons of the menu on screen, or VFW_E_DVD_NO_BUTTON.
HRESULT MenuPci(dvdnav_t* nav, pci_t** pci) {
    *pci = dvdnav_get_current_nav_pci(nav);
    return *pci && (*pci)->hli.hl_gi.btn_ns > 0 ? S_OK : VFW_E_DVD_NO_BUTTON;
}

}  // namespace

HRESULT DvdNavigator::SelectRelativeButton(DVD_RELATIVE_BUTTON buttonDir) {
    if (buttonDir < DVD_Relative_Upper || buttonDir > DVD_Relative_Right) return E_INVALIDARG;
    HRESULT hr = Command(0, nullptr, [&](dvdnav_t* nav) -> HRESULT {
        pci_t* pci = nullptr;
        if (HRESULT hr2 = MenuPci(nav, &pci); FAILED(hr2)) return hr2;
        dvdnav_status_t s = DVDNAV_STATUS_ERR;
        switch (buttonDir) {
            case DVD_Relative_Upper: s = dvdnav_upper_button_select(nav, pci); break;
            case DVD_Relative_Lower: s = dvdnav_lower_button_select(nav, pci); break;
            case DVD_Relative_Left: s = dvdnav_left_button_select(nav, pci); break;
            case DVD_Relative_Right: s = dvdnav_right_button_select(nav, pci); break;
        }
        // The last argument, false, says that the place does not change: moving the highlight must
        // not flush the queued samples.
        return Checked(s, VFW_E_DVD_NO_BUTTON);
    }, false);
    // Sent at once, without waiting for the reader to notice the change. Command has released
    // navMutex_ by now, which this call takes again.
    if (SUCCEEDED(hr)) SendSubpictureControl();
    return hr;
}

HRESULT DvdNavigator::SelectButton(ULONG ulButton) {
    HRESULT hr = Command(0, nullptr, [&](dvdnav_t* nav) -> HRESULT {
        pci_t* pci = nullptr;
        if (HRESULT hr2 = MenuPci(nav, &pci); FAILED(hr2)) return hr2;
        // Buttons count from 1 up to the menu's button count.
        if (ulButton < 1 || ulButton > pci->hli.hl_gi.btn_ns) return E_INVALIDARG;
        return Checked(dvdnav_button_select(nav, pci, static_cast<int32_t>(ulButton)), VFW_E_DVD_NO_BUTTON);
    }, false);
    if (SUCCEEDED(hr)) SendSubpictureControl();
    return hr;
}

HRESULT DvdNavigator::ActivateButton() {
    return Command(0, nullptr, [&](dvdnav_t* nav) -> HRESULT {
        pci_t* pci = nullptr;
        if (HRESULT hr2 = MenuPci(nav, &pci); FAILED(hr2)) return hr2;
        return Checked(dvdnav_button_activate(nav, pci), VFW_E_DVD_NO_BUTTON);
    });
}

HRESULT DvdNavigator::SelectAndActivateButton(ULONG ulButton) {
    return Command(0, nullptr, [&](dvdnav_t* nav) -> HRESULT {
        pci_t* pci = nullptr;
        if (HRESULT hr2 = MenuPci(nav, &pci); FAILED(hr2)) return hr2;
        if (ulButton < 1 || ulButton > pci->hli.hl_gi.btn_ns) return E_INVALIDARG;
        return Checked(dvdnav_button_select_and_activate(nav, pci, static_cast<int32_t>(ulButton)),
                       VFW_E_DVD_NO_BUTTON);
    });
}

HRESULT DvdNavigator::SelectAudioStream(ULONG ulAudio, DWORD dwFlags, IDvdCmd** ppCmd) {
    return Command(dwFlags, ppCmd, [&](dvdnav_t* nav) -> HRESULT {
        if (!dvdnav_is_domain_vts(nav)) return VFW_E_DVD_INVALIDDOMAIN;
        // A title has at most eight audio tracks, 0 to 7; a negative answer means that it lacks
        // this one.
        if (ulAudio > 7 || dvdnav_get_audio_logical_stream(nav, static_cast<uint8_t>(ulAudio)) < 0) return E_INVALIDARG;
        // Streams of a coding without a decoder here (DTS, SDDS) are refused.
        switch (dvdnav_audio_stream_format(nav, static_cast<uint8_t>(ulAudio))) {
            case DVD_AUDIO_FORMAT_AC3:
            case DVD_AUDIO_FORMAT_MPEG:
            case DVD_AUDIO_FORMAT_MPEG2_EXT:
            case DVD_AUDIO_FORMAT_LPCM: break;
            default: return VFW_E_DVD_STREAM_DISABLED;
        }
        // Storing the choice is enough: HandleBlock looks it up for each pack, changes streams and
        // switches the coding if need be.
        audioChoice_ = static_cast<int>(ulAudio);
        return S_OK;
    }, false);
}

HRESULT DvdNavigator::SelectSubpictureStream(ULONG ulSubPicture, DWORD dwFlags, IDvdCmd** ppCmd) {
    return Command(dwFlags, ppCmd, [&](dvdnav_t* nav) -> HRESULT {
        if (!dvdnav_is_domain_vts(nav)) return VFW_E_DVD_INVALIDDOMAIN;
        // The number asked for is a logical one, so it is accepted only if some physical stream
        // maps to it.
        for (int physical = 0; physical < 32; ++physical)
            if (dvdnav_get_spu_logical_stream(nav, static_cast<uint8_t>(physical)) == static_cast<int>(ulSubPicture)) {
                subpictureChoice_ = static_cast<int>(ulSubPicture);
                return S_OK;
            }
        return E_INVALIDARG;
    }, false);
}

HRESULT DvdNavigator::SetSubpictureState(BOOL bState, DWORD dwFlags, IDvdCmd** ppCmd) {
    HRESULT hr = Command(dwFlags, ppCmd, [&](dvdnav_t*) -> HRESULT {
        // From now on this replaces the disc's own hidden flag wherever visibility is decided.
        subpictureShown_ = bState != FALSE;
        return S_OK;
    }, false);
    if (SUCCEEDED(hr)) SendSubpictureControl();
    return hr;
}

HRESULT DvdNavigator::SetState(IDvdState* pState, DWORD dwFlags, IDvdCmd** ppCmd) {
    if (ppCmd) *ppCmd = nullptr;
    if (!pState) return E_POINTER;
    // The state is read back through its persisted form, so that nothing but its
    // data is trusted, whatever object hands it over.
    ComPtr<IPersistStream> persist;
    CLSID clsid{};
    if (FAILED(pState->QueryInterface(IPersistStream::iid, persist.PutVoid())) ||
        FAILED(persist->GetClassID(&clsid)) || clsid != CLSID_DvdState)
        return VFW_E_DVD_STATE_CORRUPT;
    auto bytes = MakeCom<MemoryStream>();
    auto copy = MakeCom<DvdState>();
    // The Seek rewinds the memory stream; without it, Load would start where Save stopped and find
    // nothing.
    if (FAILED(persist->Save(bytes.Get(), FALSE)) || FAILED(bytes->Seek(0, STREAM_SEEK_SET, nullptr)) ||
        FAILED(copy->Load(bytes.Get())))
        return VFW_E_DVD_STATE_CORRUPT;
    const DvdStateData data = copy->Data();
    return Command(dwFlags, ppCmd, [&](dvdnav_t* nav) -> HRESULT {
        // Title numbers and times have a meaning only on the disc they were saved from.
        if (data.discId != volume_->discId) return VFW_E_DVD_STATE_WRONG_DISC;
        switch (data.domain) {
            case DVD_DOMAIN_Title: {
                int32_t titles = 0, parts = 0;
                if (dvdnav_get_number_of_titles(nav, &titles) != DVDNAV_STATUS_OK ||
                    data.title > static_cast<std::uint32_t>(titles) ||
                    dvdnav_get_number_of_parts(nav, static_cast<int32_t>(data.title), &parts) != DVDNAV_STATUS_OK ||
                    data.chapter > static_cast<std::uint32_t>(parts))
                    return VFW_E_DVD_STATE_CORRUPT;
                if (dvdnav_part_play(nav, static_cast<int32_t>(data.title), 1) != DVDNAV_STATUS_OK)
                    return VFW_E_DVD_OPERATION_INHIBITED;
                // The exact time is tried first, from the title's start. If the search fails, the
                // start of the saved chapter has to do.
                if (data.titleTime > 0 && dvdnav_time_search(nav, data.titleTime) != DVDNAV_STATUS_OK &&
                    dvdnav_part_play(nav, static_cast<int32_t>(data.title), static_cast<int32_t>(data.chapter)) !=
                        DVDNAV_STATUS_OK)
                    return VFW_E_DVD_OPERATION_INHIBITED;
                // Set after the move has succeeded, so that a refused state leaves the present
                // choices as they were.
                audioChoice_ = static_cast<int>(data.audioStream);
                subpictureChoice_ = static_cast<int>(data.subpictureStream);
                subpictureShown_ = data.subpictureShown != 0;
                return S_OK;
            }
            // For a menu just its kind is restored: playback returns to the title or root menu,
            // not to the page or button that was shown.
            case DVD_DOMAIN_VideoManagerMenu:
                return Checked(dvdnav_menu_call(nav, ::DVD_MENU_Title), VFW_E_DVD_MENU_DOES_NOT_EXIST);
            case DVD_DOMAIN_VideoTitleSetMenu:
                return Checked(dvdnav_menu_call(nav, ::DVD_MENU_Root), VFW_E_DVD_MENU_DOES_NOT_EXIST);
            default:
                return VFW_E_DVD_NO_RESUME_INFORMATION;  // first play or stopped: nowhere to resume
        }
    });
}

// ---- information -------------------------------------------------------------

HRESULT DvdNavigator::GetCurrentDomain(DVD_DOMAIN* pDomain) {
    if (!pDomain) return E_POINTER;
    std::lock_guard nav(navMutex_);
    if (!volume_) return VFW_E_DVD_GRAPHNOTREADY;
    bool played = false;
    {
        // The lock ends with this block because PlayedMark takes it again. Before the first mark,
        // the navigation's own domain is the answer.
        std::lock_guard lock(marksMutex_);
        played = !marks_.empty();
    }
    *pDomain = played ? PlayedMark().domain : DomainNow();
    return S_OK;
}

HRESULT DvdNavigator::GetCurrentLocation(DVD_PLAYBACK_LOCATION2* pLocation) {
    if (!pLocation) return E_POINTER;
    std::lock_guard nav(navMutex_);
    if (!volume_) return VFW_E_DVD_GRAPHNOTREADY;
    // The played place and not the reading position, which may be well ahead of it.
    Mark mark = PlayedMark();
    if (mark.domain != DVD_DOMAIN_Title) return VFW_E_DVD_INVALIDDOMAIN;
    pLocation->TitleNum = mark.title;
    pLocation->ChapterNum = mark.chapter;
    pLocation->TimeCode = ToHmsf(mark.titleTime, volume_->fps);
    pLocation->TimeCodeFlags = volume_->fps == 25 ? DVD_TC_FLAG_25fps : DVD_TC_FLAG_30fps;
    return S_OK;
}

HRESULT DvdNavigator::GetTotalTitleTime(DVD_HMSF_TIMECODE* pTotalTime, ULONG* ulTimeCodeFlags) {
    if (!pTotalTime) return E_POINTER;
    std::lock_guard nav(navMutex_);
    if (!volume_) return VFW_E_DVD_GRAPHNOTREADY;
    Mark mark = PlayedMark();
    if (mark.domain != DVD_DOMAIN_Title || mark.title == 0) return VFW_E_DVD_INVALIDDOMAIN;
    uint64_t* times = nullptr;
    uint64_t duration = 0;
    uint32_t n = dvdnav_describe_title_chapters(volume_->nav, static_cast<int32_t>(mark.title), &times, &duration);
    // The library allocates the chapter list for the caller. Just the duration is needed here, so
    // the list is freed before the result is checked.
    std::free(times);
    if (n == 0) return VFW_E_DVD_INVALIDDOMAIN;
    *pTotalTime = ToHmsf(static_cast<std::int64_t>(duration), volume_->fps);
    if (ulTimeCodeFlags) *ulTimeCodeFlags = volume_->fps == 25 ? DVD_TC_FLAG_25fps : DVD_TC_FLAG_30fps;
    return S_OK;
}

HRESULT DvdNavigator::GetAudioLanguage(ULONG ulStream, LCID* pLanguage) {
    if (!pLanguage) return E_POINTER;
    std::lock_guard nav(navMutex_);
    if (!volume_) return VFW_E_DVD_GRAPHNOTREADY;
    if (ulStream > 7) return E_INVALIDARG;
    uint16_t code = dvdnav_audio_stream_to_lang(volume_->nav, static_cast<uint8_t>(ulStream));
    // 0xFFFF is the library's answer when it has no language for the stream.
    if (code == 0xFFFF) return E_INVALIDARG;
    *pLanguage = LcidFromDvdLanguage(code);
    return S_OK;
}

HRESULT DvdNavigator::GetSubpictureLanguage(ULONG ulStream, LCID* pLanguage) {
    if (!pLanguage) return E_POINTER;
    std::lock_guard nav(navMutex_);
    if (!volume_) return VFW_E_DVD_GRAPHNOTREADY;
    if (ulStream > 31) return E_INVALIDARG;
    uint16_t code = dvdnav_spu_stream_to_lang(volume_->nav, static_cast<uint8_t>(ulStream));
    if (code == 0xFFFF) return E_INVALIDARG;
    *pLanguage = LcidFromDvdLanguage(code);
    return S_OK;
}

HRESULT DvdNavigator::GetCurrentAudio(ULONG* pulStreamsAvailable, ULONG* pulCurrentStream) {
    if (!pulStreamsAvailable || !pulCurrentStream) return E_POINTER;
    std::lock_guard nav(navMutex_);
    if (!volume_) return VFW_E_DVD_GRAPHNOTREADY;
    ULONG count = 0;
    // Counts the tracks present, which need not be numbered without gaps: with tracks 0 and 2 the
    // count is 2, and the current stream can still be 2.
    for (int logical = 0; logical < 8; ++logical)
        if (dvdnav_get_audio_logical_stream(volume_->nav, static_cast<uint8_t>(logical)) >= 0) ++count;
    *pulStreamsAvailable = count;
    *pulCurrentStream = static_cast<ULONG>(LogicalAudio().value_or(0));
    return S_OK;
}

HRESULT DvdNavigator::GetCurrentSubpicture(ULONG* pulStreamsAvailable, ULONG* pulCurrentStream, BOOL* pbIsDisabled) {
    if (!pulStreamsAvailable || !pulCurrentStream || !pbIsDisabled) return E_POINTER;
    std::lock_guard nav(navMutex_);
    if (!volume_) return VFW_E_DVD_GRAPHNOTREADY;
    ULONG count = 0;
    for (int physical = 0; physical < 32; ++physical)
        if (dvdnav_get_spu_logical_stream(volume_->nav, static_cast<uint8_t>(physical)) >= 0) ++count;
    *pulStreamsAvailable = count;
    std::optional<int> physical = PhysicalSubpicture();
    *pulCurrentStream =
        physical ? static_cast<ULONG>(std::max<int>(0, dvdnav_get_spu_logical_stream(volume_->nav, *physical))) : 0;
    int8_t active = dvdnav_get_active_spu_stream(volume_->nav);
    // A choice made through SetSubpictureState decides. Otherwise both no active stream, -1, and
    // the hidden flag count as disabled.
    bool shown = subpictureShown_ ? *subpictureShown_ : (active >= 0 && !(active & 0x80));
    *pbIsDisabled = shown ? FALSE : TRUE;
    return S_OK;
}

HRESULT DvdNavigator::GetCurrentButton(ULONG* pulButtonsAvailable, ULONG* pulCurrentButton) {
    if (!pulButtonsAvailable || !pulCurrentButton) return E_POINTER;
    std::lock_guard nav(navMutex_);
    if (!volume_) return VFW_E_DVD_GRAPHNOTREADY;
    pci_t* pci = dvdnav_get_current_nav_pci(volume_->nav);
    int32_t button = 0;
    *pulButtonsAvailable = pci ? pci->hli.hl_gi.btn_ns : 0;
    dvdnav_get_current_highlight(volume_->nav, &button);
    *pulCurrentButton = *pulButtonsAvailable ? static_cast<ULONG>(button) : 0;
    // Both values are filled in even then, with zeros, so a caller may read them despite the
    // failure.
    return *pulButtonsAvailable ? S_OK : VFW_E_DVD_NO_BUTTON;
}

HRESULT DvdNavigator::GetNumberOfTitles(ULONG* pulTitles) {
    if (!pulTitles) return E_POINTER;
    std::lock_guard nav(navMutex_);
    if (!volume_) return VFW_E_DVD_GRAPHNOTREADY;
    int32_t titles = 0;
    if (dvdnav_get_number_of_titles(volume_->nav, &titles) != DVDNAV_STATUS_OK) return E_FAIL;
    *pulTitles = static_cast<ULONG>(titles);
    return S_OK;
}

HRESULT DvdNavigator::GetNumberOfChapters(ULONG ulTitle, ULONG* pulChapters) {
    if (!pulChapters) return E_POINTER;
    std::lock_guard nav(navMutex_);
    if (!volume_) return VFW_E_DVD_GRAPHNOTREADY;
    int32_t parts = 0;
    if (dvdnav_get_number_of_parts(volume_->nav, static_cast<int32_t>(ulTitle), &parts) != DVDNAV_STATUS_OK)
        return E_INVALIDARG;
    *pulChapters = static_cast<ULONG>(parts);
    return S_OK;
}

HRESULT DvdNavigator::GetDiscID(LPCWSTR pszwPath, ULONGLONG* pullDiscID) {
    if (!pullDiscID) return E_POINTER;
    // A null path asks for the open volume's id. A given path is looked up and read on its own
    // without navMutex_, so playback is not held up.
    if (!pszwPath) {
        std::lock_guard nav(navMutex_);
        if (!volume_) return VFW_E_DVD_GRAPHNOTREADY;
        *pullDiscID = volume_->discId;
        return S_OK;
    }
    auto name = Utf16ToUtf8(WideView(pszwPath));
    if (!name) return E_INVALIDARG;
    auto path = FindDvdVolume(*name);
    auto facts = path ? ReadFacts(*path) : std::nullopt;
    if (!facts) return VFW_E_DVD_INVALID_DISC;
    *pullDiscID = facts->discId;
    return S_OK;
}

HRESULT DvdNavigator::GetState(IDvdState** pStateData) {
    if (!pStateData) return E_POINTER;
    *pStateData = nullptr;
    std::lock_guard nav(navMutex_);
    if (!volume_) return VFW_E_DVD_GRAPHNOTREADY;
    Mark mark = PlayedMark();
    // The same domains that SetState refuses, since there would be nowhere to resume.
    if (mark.domain == DVD_DOMAIN_FirstPlay || mark.domain == DVD_DOMAIN_Stop) return VFW_E_DVD_INVALIDDOMAIN;
    DvdStateData data;
    data.discId = volume_->discId;
    data.domain = mark.domain;
    data.title = mark.title;
    data.chapter = mark.chapter;
    data.titleTime = static_cast<std::uint64_t>(std::max<std::int64_t>(0, mark.titleTime));
    std::optional<int> sub = PhysicalSubpicture();
    data.audioStream = static_cast<std::uint32_t>(LogicalAudio().value_or(0));
    // Stored as the logical number, which is what SetState puts back into subpictureChoice_; no
    // stream is stored as 0.
    data.subpictureStream = sub ? static_cast<std::uint32_t>(std::max<int>(
                                      0, dvdnav_get_spu_logical_stream(volume_->nav, static_cast<uint8_t>(*sub))))
                                : 0;
    int8_t active = dvdnav_get_active_spu_stream(volume_->nav);
    data.subpictureShown = (subpictureShown_ ? *subpictureShown_ : (active >= 0 && !(active & 0x80))) ? 1 : 0;
    data.parentalLevel = 8;  // playback is not restricted by level
    *pStateData = static_cast<IDvdState*>(MakeCom<DvdState>(data).Detach());
    return S_OK;
}

}  // namespace vantaro
