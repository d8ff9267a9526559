// Turns the PES payloads of one DVD elementary stream into the whole units the
// decoders take: pictures (MPEG-2 video), audio frames (AC-3, MPEG audio) by the
// decoding library's parsers, LPCM payloads as they come, and sub-picture units
// collected to the size their first two bytes announce. A unit keeps the
// presentation time of the packet it started in (90 kHz), when it had one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct AVCodecParserContext;
struct AVCodecContext;

namespace vantaro {

class DvdStreamAssembler {
public:
    enum class Coding { Mpeg2Video, Ac3, MpegAudio, Lpcm, Subpicture };
    using Unit = std::function<void(const std::uint8_t* data, std::size_t size, std::optional<std::int64_t> pts)>;

    explicit DvdStreamAssembler(Coding coding);
    ~DvdStreamAssembler();
    DvdStreamAssembler(const DvdStreamAssembler&) = delete;
    DvdStreamAssembler& operator=(const DvdStreamAssembler&) = delete;

    void Add(const std::uint8_t* data, std::size_t size, std::optional<std::int64_t> pts, const Unit& out);
    // Hands out the unit the parser still holds (it waits for the next one to
    // begin): before a still picture nothing else follows.
    void Flush(const Unit& out);
    // Forgets a partial unit (after a jump the next data belongs to another place).
    void Reset();

private:
    void AddSubpicture(const std::uint8_t* data, std::size_t size, std::optional<std::int64_t> pts, const Unit& out);

    Coding coding_;
    AVCodecParserContext* parser_ = nullptr;
    AVCodecContext* context_ = nullptr;
    std::vector<std::uint8_t> unit_;  // a sub-picture unit being collected
    std::size_t unitSize_ = 0;
    std::optional<std::int64_t> unitPts_;
};

}  // namespace vantaro
