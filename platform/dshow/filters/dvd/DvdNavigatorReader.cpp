// DvdNavigator's reader thread: the library's blocks and events, the packs split
// into the chosen streams and sent downstream, jumps, stills and the end.
#include "platform/dshow/filters/dvd/DvdNavigatorParts.h"

#include "platform/dshow/filters/dvd/DvdPackSplitter.h"

#include "platform/dshow/interfaces/DvdSubpictureControl.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"

#include <chrono>
#include <cstring>
#include <limits>
#include <thread>
#include <utility>

namespace vantaro {

using namespace dvdnav_parts;

bool DvdNavigator::ReadStep() {
    std::uint8_t block[kDvdPackSize];
    PumpEvents();
    std::unique_lock nav(navMutex_);
    // Still, ended, or a jump waiting for its seek: nothing to read until a command.
    if (((inStill_ || ended_) && commands_ == seenCommands_) || jumped_) {
        nav.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return true;
    }
    seenCommands_ = commands_;
    int event = 0;
    int length = 0;
    if (dvdnav_get_next_block(volume_->nav, block, &event, &length) != DVDNAV_STATUS_OK) {
        nav.unlock();
        NotifyEvent(EC_DVD_WARNING, DVD_WARNING_Read, 0);
        if (++readErrors_ >= kMaxReadErrors) {
            NotifyEvent(EC_ERRORABORT, VFW_E_DVD_INVALID_DISC, 0);
            EndOfStream();
            std::lock_guard lock(navMutex_);
            readerRunning_ = false;  // commands from now on end at once
            EndCommands(VFW_E_DVD_CMD_CANCELLED);
            std::lock_guard marks(marksMutex_);
            for (auto& r : reaching_) r.cmd->End(VFW_E_DVD_CMD_CANCELLED);
            reaching_.clear();
            return false;
        }
        return true;
    }
    readErrors_ = 0;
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
            if (std::exchange(flushHeld_, false)) FlushAssemblers(false);
            if (highlightChanged) SendSubpictureControl();
            break;
        }
        case DVDNAV_STILL_FRAME: {
            int seconds = reinterpret_cast<dvdnav_still_event_t*>(block)->length;
            nav.unlock();
            HandleStill(seconds);
            break;
        }
        case DVDNAV_WAIT:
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
            FlushAssemblers(true);
            break;
        case DVDNAV_STOP:
            ended_ = true;
            EndCommands(S_OK);
            nav.unlock();
            FlushAssemblers(false);
            domain_ = DVD_DOMAIN_Stop;
            {
                Mark stopped;
                stopped.at = Next100ns();
                stopped.domain = DVD_DOMAIN_Stop;
                std::lock_guard lock(marksMutex_);
                marks_.push_back(stopped);
                latest_ = stopped;
            }
            Raise(EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_Stop);
            Raise(EC_DVD_PLAYBACK_STOPPED);
            EndOfStream();
            break;
        default:
            break;
    }
    return true;
}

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
    audio_->announce = &audioTypes_[AudioTypeIndex(coding)];
}

// The library's stream numbers: a logical stream (the disc's track list) maps to
// a physical one, counted within its coding (AC-3 0x80.., MPEG 0xC0.., LPCM 0xA0..).
std::optional<int> DvdNavigator::LogicalAudio() const {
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
    return physical < 0 ? std::nullopt : std::optional<int>(physical);
}

// Sub-pictures as audio: a logical track maps to a physical stream (0x20..).
std::optional<int> DvdNavigator::PhysicalSubpicture() const {
    if (subpictureChoice_) {
        int8_t physical = dvdnav_get_spu_logical_stream(volume_->nav, static_cast<uint8_t>(*subpictureChoice_));
        return physical < 0 ? std::nullopt : std::optional<int>(physical);
    }
    // The physical stream, with bit 7 set while it is hidden (only forced units
    // show); -1 when the title has none.
    int8_t active = dvdnav_get_active_spu_stream(volume_->nav);
    if (active == -1) return std::nullopt;
    return active & 0x1F;
}

bool DvdNavigator::SubpicturesShown() const {
    if (subpictureShown_) return *subpictureShown_;
    const int8_t active = dvdnav_get_active_spu_stream(volume_->nav);  // bit 7: hidden; -1: none
    return active >= 0;
}

std::optional<int> DvdNavigator::LogicalSubpicture() const {
    if (subpictureChoice_) return *subpictureChoice_;
    std::optional<int> physical = PhysicalSubpicture();
    if (!physical) return std::nullopt;
    for (int logical = 0; logical < 32; ++logical)
        if (dvdnav_get_spu_logical_stream(volume_->nav, static_cast<uint8_t>(logical)) == *physical) return logical;
    return std::nullopt;
}

void DvdNavigator::HandleBlock(const std::uint8_t* block, std::size_t size) {
    std::optional<int> audio, subpicture;
    std::optional<DvdStreamAssembler::Coding> audioCoding;
    bool dropSubpictures = false;
    {
        std::lock_guard nav(navMutex_);
        audio = PhysicalAudio();
        audioCoding = CurrentAudioCoding();
        subpicture = PhysicalSubpicture();
        dropSubpictures = !subpictureControlled_ && domain_ == DVD_DOMAIN_Title && !SubpicturesShown();
    }
    if (audioCoding && *audioCoding != audio_->coding && audio_->pin->IsConnected()) SwitchAudioCoding(*audioCoding);
    if (subpictureSwitched_.exchange(false)) {
        // The user chose another track: what the last one showed goes at once.
        subpicture_->assembler->Reset();
        if (subpicture_->pin->IsConnected()) {
            subpicture_->pin->DeliverBeginFlush();
            subpicture_->pin->DeliverEndFlush();
        }
    }
    SplitDvdPack(block, size, [&](const DvdPayload& p) {
        Output* out = nullptr;
        switch (p.kind) {
            case DvdPayload::Kind::Video: out = video_; break;
            case DvdPayload::Kind::Ac3:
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
        if (!out || !out->pin->IsConnected() || jumped_) return;
        // Times go in already on the stream clock, so that a unit the parser still
        // holds when the timeline moves on keeps the time it was read with.
        std::optional<std::int64_t> mapped;
        if (p.pts && timelineStarted_) mapped = *p.pts + offset_;
        out->assembler->Add(p.data, p.size, mapped, [&](const std::uint8_t* data, std::size_t n, auto pts) {
            Send(*out, data, n, pts);
        });
    });
}

void DvdNavigator::Send(Output& out, const std::uint8_t* data, std::size_t size, std::optional<std::int64_t> pts) {
    SamplePtr sample = out.pool->Get();
    sample->Assign(data, size);
    if (pts) {
        REFERENCE_TIME t = To100ns(*pts);
        sample->SetTime(t, t);
    }
    sample->SetSyncPoint(true);
    sample->SetDiscontinuity(out.first);
    out.first = false;
    if (out.announce) sample->SetMediaType(*std::exchange(out.announce, nullptr));
    StreamItem item;
    item.sample = std::move(sample);
    SampleQueue& queue = out.pin->Queue();
    for (;;) {
        auto result = queue.Push(item, std::chrono::milliseconds(20));
        if (result != SampleQueue::PushResult::TimedOut || Stopping() || jumped_) break;
        PumpEvents();
        {
            // Paused with full queues: a command has reached the navigation and
            // plays as soon as the graph runs; its caller need not wait for that.
            std::lock_guard nav(navMutex_);
            if (State() != State_Running && !pending_.empty()) EndCommands(S_OK);
        }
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

void DvdNavigator::PlaceAfterJump() {
    if (!timelineStarted_) return;
    rebase_ = true;
    // What was read of the old place will not play: forget its marks and events.
    const REFERENCE_TIME played = PlayedTime();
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
        out->pin->Queue().ForcePush(eos);
    }
}

void DvdNavigator::HandleNavPacket() {
    pci_t* pci = dvdnav_get_current_nav_pci(volume_->nav);
    if (!pci) return;
    const std::int64_t start = pci->pci_gi.vobu_s_ptm;
    const std::int64_t end = pci->pci_gi.vobu_e_ptm;
    if (!timelineStarted_) {
        offset_ = -start;
        timelineStarted_ = true;
    } else if (rebase_) {
        // Just after what plays now, leaving the decoders a moment for the first picture.
        constexpr REFERENCE_TIME kLead = 1'000'000;  // 100 ms
        offset_ = To90k(std::max<REFERENCE_TIME>(PlayedTime(), 0) + kLead) - start;
        mappedEnd_ = start + offset_;
        for (auto& out : outputs_) out->assembler->Reset();
    } else if (start != lastEnd_) {
        offset_ = mappedEnd_ - start;  // a new cell or title: continue where the last VOBU ended
        flushHeld_ = true;             // what the parsers hold belongs before it
    }
    lastEnd_ = end;
    mappedEnd_ = rebase_ ? end + offset_ : std::max(mappedEnd_, end + offset_);
    rebase_ = false;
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
    for (auto& cmd : pending_) reaching_.push_back({cmd, mark.at, std::chrono::steady_clock::now()});
    pending_.clear();
}

void DvdNavigator::HandleStill(int seconds) {
    // The held picture: what the parser keeps, then a sequence end so that the
    // decoder shows it now instead of waiting for the next picture.
    FlushAssemblers(false);
    if (video_->pin->IsConnected()) {
        static const std::uint8_t kSequenceEnd[4] = {0, 0, 1, 0xB7};
        Send(*video_, kSequenceEnd, sizeof kSequenceEnd, std::nullopt);
    }
    std::unique_lock nav(navMutex_);
    if (!inStill_) {
        inStill_ = true;
        Raise(EC_DVD_STILL_ON, buttons_ == 0 ? 1 : 0, seconds == 0xFF ? LONG_PTR(-1) : seconds);
    }
    if (seconds == 0xFF) return;  // endless: the loop waits for a command
    // A timed still ends when playback has shown it for its time.
    const REFERENCE_TIME until = To100ns(mappedEnd_) + seconds * 10'000'000LL;
    const std::uint64_t commands = commands_;
    nav.unlock();
    while (!Stopping() && PlayedTime() < until) {
        PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::lock_guard lock(navMutex_);
        if (commands_ != commands) return;
    }
    nav.lock();
    mappedEnd_ = std::max(mappedEnd_, To90k(until));
    dvdnav_still_skip(volume_->nav);
    inStill_ = false;
    Raise(EC_DVD_STILL_OFF);
}

}  // namespace vantaro
