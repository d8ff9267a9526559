// DvdNavigator: making it, opening a volume and its output pins, starting and
// stopping the reader.
#include "platform/dshow/filters/dvd/DvdNavigatorParts.h"

#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/interfaces/Uuids.h"

extern "C" {
#include <dvdread/ifo_read.h>
#include <libavcodec/codec_id.h>
}

#include <cstring>
#include <limits>

namespace vantaro {

using namespace dvdnav_parts;

// Uses a DVD handle of its own, closed on each way out before OpenVolume opens the path for
// navigation. No disc id means no usable volume, but when the first title set's information cannot
// be opened the defaults of VolumeFacts stand.
std::optional<VolumeFacts> dvdnav_parts::ReadFacts(const std::string& path) {
    dvd_reader_t* dvd = DVDOpen2(nullptr, &kQuietReader, path.c_str());
    if (!dvd) return std::nullopt;
    VolumeFacts facts;
    unsigned char digest[16]{};
    if (DVDDiscID(dvd, digest) != 0) {
        DVDClose(dvd);
        return std::nullopt;
    }
    // Keeps the first half of the 16-byte digest, first byte highest: bytes 01 02 03 04 05 06 07
    // 08 give 0x0102030405060708.
    for (int i = 0; i < 8; ++i) facts.discId = facts.discId << 8 | digest[i];
    if (ifo_handle_t* ifo = ifoOpen(dvd, 1)) {
        const video_attr_t& v = ifo->vtsi_mat->vts_video_attr;
        const bool pal = v.video_format == 1;
        facts.fps = pal ? 25 : 30;
        // Size code 3 is the half-height picture. PAL with code 3 gives 352x288; NTSC with code 0
        // gives 720x480.
        facts.height = v.picture_size == 3 ? (pal ? 288 : 240) : (pal ? 576 : 480);
        static const int widths[4] = {720, 704, 352, 352};
        facts.width = widths[v.picture_size & 3];
        if (v.display_aspect_ratio == 3) facts.aspectNum = 16, facts.aspectDen = 9;
        if (ifo->vtsi_mat->nr_of_vts_audio_streams > 0) {
            facts.audioFormat = ifo->vtsi_mat->vts_audio_attr[0].audio_format;
            // The disc stores the channel count less one, so a stored 5 means 6 channels.
            facts.channels = ifo->vtsi_mat->vts_audio_attr[0].channels + 1;
        }
        ifoClose(ifo);
    }
    DVDClose(dvd);
    return facts;
}

namespace {

void FillType(AM_MEDIA_TYPE* mt, const CODEC_FORMAT& f, bool video) {
    *mt = AM_MEDIA_TYPE{};
    // Sub-pictures are filled with `video` true as well, so their pin also has the video major
    // type; the codec id in the format block tells the two apart.
    mt->majortype = video ? MEDIATYPE_Video : MEDIATYPE_Audio;
    mt->subtype = MEDIASUBTYPE_CodecPacket;
    mt->formattype = FORMAT_CodecParameters;
    mt->bTemporalCompression = TRUE;
    BYTE* block = AllocFormatBuffer(*mt, sizeof(CODEC_FORMAT));
    if (block) std::memcpy(block, &f, sizeof f);
}

// Formats without a coding here give none, and the caller decides what that means: OpenVolume
// falls back to AC-3.
std::optional<DvdStreamAssembler::Coding> AudioCodingOf(int titleSetFormat) {
    switch (titleSetFormat) {
        case 0: return DvdStreamAssembler::Coding::Ac3;
        case 2:
        case 3: return DvdStreamAssembler::Coding::MpegAudio;
        case 4: return DvdStreamAssembler::Coding::Lpcm;
        default: return std::nullopt;
    }
}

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

// The reader uses the filter throughout: it is always waited for.
DvdNavigator::DvdNavigator() : PushSourceBase(CLSID_DvdNavigator, std::nullopt) {}

// These are plain structs that do not release their format blocks themselves.
DvdNavigator::~DvdNavigator() {
    for (AM_MEDIA_TYPE& type : audioTypes_) FreeMediaType(type);
}

// Each interface is a separate base with its own vtable, so the cast must come before the
// conversion to void*; a bare `this` would hand out the wrong one.
void* DvdNavigator::QueryOther(REFIID riid) {
    if (IDvdControl2::Implements(riid)) return static_cast<IDvdControl2*>(this);
    if (IDvdInfo2::Implements(riid)) return static_cast<IDvdInfo2*>(this);
    return nullptr;
}

// ---- opening ---------------------------------------------------------------

HRESULT DvdNavigator::OpenVolume(const std::string& path) {
    if (State() != State_Stopped) return VFW_E_NOT_STOPPED;
    // A second call would append three more pins. Each step that can refuse comes before the first
    // pin is made, so after a failed open the filter has none and may try another path.
    if (volume_) return VFW_E_WRONG_STATE;
    auto facts = ReadFacts(path);
    if (!facts) return VFW_E_DVD_INVALID_DISC;
    auto volume = std::make_unique<Volume>();
    if (dvdnav_open2(&volume->nav, nullptr, &kQuietNavigation, path.c_str()) != DVDNAV_STATUS_OK || !volume->nav) return VFW_E_DVD_INVALID_DISC;
    dvdnav_set_readahead_flag(volume->nav, 1);
    // Positions and seeks then count over the whole program chain instead of the current chapter.
    dvdnav_set_PGC_positioning_flag(volume->nav, 1);
    char english[] = "en";
    dvdnav_menu_language_select(volume->nav, english);
    dvdnav_audio_language_select(volume->nav, english);
    dvdnav_spu_language_select(volume->nav, english);
    volume->path = path;
    volume->discId = facts->discId;
    volume->fps = facts->fps;

    // The filter owns the pin and Output keeps a bare pointer to it, taken before the move.
    // outputs_ holds each Output by pointer, so the returned address stays good when the vector
    // grows. The pool has two samples more than the queue holds, so a full queue does not use it
    // up.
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
    // The ratio is not reduced: a 16:9 picture of 720x576 gives 9216:6480, which is 64:45.
    v.sampleAspectDen = facts->aspectDen * facts->width;
    // The 30 in the facts is nominal; the exact NTSC rate is 30000/1001, about 29.97.
    v.frameRateNum = facts->fps == 25 ? 25 : 30000;
    v.frameRateDen = facts->fps == 25 ? 1 : 1001;
    v.timeBaseNum = 1;
    v.timeBaseDen = 90000;
    video_ = add(u"Video", kVideoQueue, DvdStreamAssembler::Coding::Mpeg2Video, v, true);

    // One type per audio coding: the pin connects with the first stream's, and a
    // stream of another coding chosen later is announced with its own in-band.
    const auto first = AudioCodingOf(facts->audioFormat).value_or(DvdStreamAssembler::Coding::Ac3);
    // Filled with the same arguments as the pin's own type below, so the entry for `first` matches
    // it and OnActive announces nothing for that coding.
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

    std::lock_guard lock(navMutex_);
    // Set last, under the lock: OnActive and a repeated OpenVolume take volume_ as the sign that
    // the pins exist.
    volume_ = std::move(volume);
    return S_OK;
}

HRESULT DvdNavigator::CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) {
    for (auto& out : outputs_)
        if (out->pin == pin) return MediaTypeMatches(mt, out->type) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    return VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT DvdNavigator::GetPinType(PinBase* pin, int index, AM_MEDIA_TYPE* mt) {
    if (!mt) return E_POINTER;
    for (auto& out : outputs_)
        if (out->pin == pin && index == 0) return CopyMediaType(mt, &out->type);
    // This is a success code, so a caller must compare with S_OK to know that it got a type.
    return VFW_S_NO_MORE_ITEMS;
}

// ---- running ---------------------------------------------------------------

HRESULT DvdNavigator::OnActive() {
    if (!volume_) return VFW_E_NOT_CONNECTED;
    ComPtr<IDvdSubpictureControl> control;
    subpictureControlled_ = false;
    // Asked at each start, because the pin may have been connected to another decoder while
    // stopped.
    if (IPin* peer = subpicture_->pin->Peer())
        subpictureControlled_ = SUCCEEDED(peer->QueryInterface(IDvdSubpictureControl::iid, control.PutVoid()));
    // Audio of another coding than the connection's is announced again (the
    // decoder may have been connected anew meanwhile).
    if (const AM_MEDIA_TYPE& now = audioTypes_[AudioTypeIndex(audio_->coding)]; !MediaTypeMatches(now, audio_->type))
        audio_->announce = &now;
    // A run's stream times begin at 0 again, so the mapping from disc time starts over. UINT64_MAX
    // equals no real second, so the first one read counts as new.
    timelineStarted_ = false;
    offset_ = lastEnd_ = mappedEnd_ = 0;
    lastSecond_ = UINT64_MAX;
    inStill_ = false;
    {
        std::lock_guard lock(marksMutex_);
        // Marks and events of the last run carry its stream times, which would be mistaken for
        // times of this run.
        marks_.clear();
        events_.clear();
    }
    {
        std::lock_guard lock(navMutex_);
        // Set before the base class goes active, so the flag is already true when the reader
        // starts.
        readerRunning_ = true;
    }
    return PushSourceBase::OnActive();
}

HRESULT DvdNavigator::Reposition(Segment* segment) {
    for (auto& out : outputs_) {
        // Half-assembled data belongs to the place being left and must not be joined to what is
        // read next.
        out->assembler->Reset();
        out->first = true;
    }
    // Taking the flag and clearing it in one step places each jump once. Without a jump the
    // timeline goes on as it is. The inner scope releases navMutex_ before PlaceAfterJump runs.
    if (jumped_.exchange(false)) {
        {
            std::lock_guard lock(navMutex_);
            ended_ = false;  // a command after the end: playback starts again
        }
        PlaceAfterJump();
    }
    // Sample times are stream times: every segment spans the whole stream clock.
    *segment = Segment{0, std::numeric_limits<LONGLONG>::max() / 2, 1.0};
    return S_OK;
}

PushSourceBase::Reader DvdNavigator::MakeReader() {
    seenCommands_ = 0;
    // The count is of errors in a row, so a new reader starts clean.
    readErrors_ = 0;
    return [this](ReaderLink&) { return ReadStep(); };
}

void DvdNavigator::OnReaderStopped() {
    std::lock_guard lock(navMutex_);
    readerRunning_ = false;
    // Commands still pending never had their new place read, so they are cancelled; those in
    // reaching_ did and end well. Either way no caller is left waiting. navMutex_ is taken before
    // marksMutex_, and code that needs both must keep this order.
    EndCommands(VFW_E_DVD_CMD_CANCELLED);
    std::lock_guard marks(marksMutex_);
    for (auto& r : reaching_) r.cmd->End(S_OK);  // they took effect; playback just stopped first
    reaching_.clear();
}

// Takes no lock itself: the caller holds navMutex_, which guards pending_. The list is cleared so
// that no later call goes over the same commands.
HRESULT DvdNavigator::EndCommands(HRESULT result) {
    for (auto& cmd : pending_) cmd->End(result);
    pending_.clear();
    return S_OK;
}

}  // namespace vantaro
