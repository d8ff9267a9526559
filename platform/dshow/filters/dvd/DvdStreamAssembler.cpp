/*
 * Cuts incoming payloads into units and passes them to a callback. Reset picks the route: a coding
 * that CodecOf maps gets a parser and a codec context, and Add runs its payloads through them;
 * sub-pictures are gathered in unit_ by AddSubpicture; LPCM has neither and goes straight through.
 * The bytes handed out belong to the parser, to unit_ or to the caller of Add, so the callback
 * must copy what it wants to keep.
 */
#include "platform/dshow/filters/dvd/DvdStreamAssembler.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace vantaro {

namespace {

AVCodecID CodecOf(DvdStreamAssembler::Coding coding) {
    switch (coding) {
        case DvdStreamAssembler::Coding::Mpeg2Video: return AV_CODEC_ID_MPEG2VIDEO;
        case DvdStreamAssembler::Coding::Ac3: return AV_CODEC_ID_AC3;
        case DvdStreamAssembler::Coding::MpegAudio: return AV_CODEC_ID_MP2;
        default: return AV_CODEC_ID_NONE;
    }
}

}  // namespace

DvdStreamAssembler::DvdStreamAssembler(Coding coding) : coding_(coding) { Reset(); }

DvdStreamAssembler::~DvdStreamAssembler() {
    if (parser_) av_parser_close(parser_);
    avcodec_free_context(&context_);
}

void DvdStreamAssembler::Reset() {
    if (parser_) av_parser_close(parser_);
    parser_ = nullptr;
    avcodec_free_context(&context_);
    unit_.clear();
    unitSize_ = 0;
    unitPts_.reset();
    AVCodecID id = CodecOf(coding_);
    if (id == AV_CODEC_ID_NONE) return;
    parser_ = av_parser_init(id);
    context_ = avcodec_alloc_context3(nullptr);
    if (context_) context_->codec_id = id;
}

void DvdStreamAssembler::Add(const std::uint8_t* data, std::size_t size, std::optional<std::int64_t> pts,
                             const Unit& out) {
    if (coding_ == Coding::Subpicture) return AddSubpicture(data, size, pts, out);
    if (!parser_ || !context_) {
        if (size) out(data, size, pts);  // LPCM: every payload decodes on its own
        return;
    }
    std::int64_t in = pts ? *pts : AV_NOPTS_VALUE;
    while (size > 0) {
        std::uint8_t* unit = nullptr;
        int unitSize = 0;
        int used = av_parser_parse2(parser_, context_, &unit, &unitSize, data, static_cast<int>(size), in, in, 0);
        if (used < 0) break;
        data += used;
        size -= static_cast<std::size_t>(used);
        in = AV_NOPTS_VALUE;  // the time belongs to the first unit starting in this payload
        if (unitSize > 0) {
            std::optional<std::int64_t> unitPts;
            if (parser_->pts != AV_NOPTS_VALUE) unitPts = parser_->pts;
            out(unit, static_cast<std::size_t>(unitSize), unitPts);
        }
        // A parser may use no input and still return a unit, when the new payload shows that the
        // one it held is complete, so the loop ends here only if neither happened.
        if (used == 0 && unitSize == 0) break;
    }
}

void DvdStreamAssembler::Flush(const Unit& out) {
    if (!parser_ || !context_) return;
    std::uint8_t* unit = nullptr;
    int unitSize = 0;
    // A null buffer of size 0 marks the end of the stream and makes the parser give up what it
    // holds. The callback has to run before the parser, and its buffer with it, is closed.
    av_parser_parse2(parser_, context_, &unit, &unitSize, nullptr, 0, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
    if (unitSize > 0) {
        std::optional<std::int64_t> unitPts;
        if (parser_->pts != AV_NOPTS_VALUE) unitPts = parser_->pts;
        out(unit, static_cast<std::size_t>(unitSize), unitPts);
    }
    // The parser cannot go on after being drained: start afresh.
    av_parser_close(parser_);
    parser_ = av_parser_init(context_->codec_id);
}

void DvdStreamAssembler::AddSubpicture(const std::uint8_t* data, std::size_t size, std::optional<std::int64_t> pts,
                                       const Unit& out) {
    if (unit_.empty()) {
        if (size < 2) return;
        // The size is big-endian and counts its own two bytes: 0x0A 0x10 gives 2576, so a first
        // payload of 2010 bytes leaves 566 to come.
        unitSize_ = (static_cast<std::size_t>(data[0]) << 8) | data[1];
        if (unitSize_ < 4) return;  // damaged: wait for the next unit
        unitPts_ = pts;
    }
    // unit_ is emptied as soon as it reaches unitSize_, so this subtraction cannot wrap.
    std::size_t take = std::min(size, unitSize_ - unit_.size());
    unit_.insert(unit_.end(), data, data + take);
    if (unit_.size() == unitSize_) {
        out(unit_.data(), unit_.size(), unitPts_);
        unit_.clear();
        unitPts_.reset();
    }
}

}  // namespace vantaro
