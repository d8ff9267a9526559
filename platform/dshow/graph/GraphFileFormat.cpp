/*
 * Converts GraphFileContents to the bytes of the "Graph" stream and back. Writer appends
 * little-endian fields to a vector and Reader takes them off in the same order, so a change to the
 * field order in EncodeGraphFile needs the same change in DecodeGraphFile. Both sides use the same
 * limits for counts, texts and blocks. The encoder checks everything before it writes; the decoder
 * trusts no length, and hands out contents only when the whole input has been read without a
 * failure.
 */
#include "platform/dshow/graph/GraphFileFormat.h"

#include "platform/com/Guid.h"
#include "platform/dshow/interfaces/Errors.h"

#include <algorithm>
#include <cstring>

namespace vantaro {

namespace {

// Appends to a vector it does not own and checks nothing itself; EncodeGraphFile has already held
// the sizes to their limits, which is why the casts to DWORD lose nothing.
class Writer {
public:
    explicit Writer(std::vector<BYTE>* out) : out_(out) {}
    void U32(DWORD v) {
        // Lowest byte first on every machine: 0x01020304 is stored as 04 03 02 01.
        for (int i = 0; i < 4; ++i) out_->push_back(static_cast<BYTE>(v >> (8 * i)));
    }
    void U16(WORD v) {
        out_->push_back(static_cast<BYTE>(v));
        out_->push_back(static_cast<BYTE>(v >> 8));
    }
    void Guid(const GUID& g) {
        U32(g.Data1);
        U16(g.Data2);
        U16(g.Data3);
        // The last eight bytes of a GUID are a byte array and have no byte order to settle, so
        // they are copied as they stand.
        out_->insert(out_->end(), g.Data4, g.Data4 + 8);
    }
    void Text(const std::u16string& text) {
        // The length counts UTF-16 units, not bytes, and no terminator is written: "ab" becomes 02
        // 00 00 00 61 00 62 00.
        U32(static_cast<DWORD>(text.size()));
        for (char16_t c : text) U16(static_cast<WORD>(c));
    }
    void Block(const std::vector<BYTE>& bytes) {
        U32(static_cast<DWORD>(bytes.size()));
        out_->insert(out_->end(), bytes.begin(), bytes.end());
    }

private:
    std::vector<BYTE>* out_;
};

// Reads from the bytes front to back; the first failure stops every later read
// and keeps its reason.
class Reader {
public:
    Reader(const BYTE* data, std::size_t size) : data_(data), size_(size) {}

    bool Ok() const { return reason_.empty(); }
    const std::string& Reason() const { return reason_; }
    // Cannot wrap below zero, because pos_ moves only after Take has found enough bytes.
    std::size_t Left() const { return size_ - pos_; }
    void Fail(std::string reason) {
        // Later failures are usually a result of the first one, so only the first reason is kept.
        if (Ok()) reason_ = std::move(reason);
    }

    // Only checks that n bytes are left; it does not move pos_, which the caller does after
    // reading.
    bool Take(std::size_t n, const std::string& what) {
        if (!Ok()) return false;
        // Compared with what is left instead of adding n to pos_, a sum that a huge n could
        // overflow.
        if (n > Left()) {
            Fail("it ends inside " + what + " (at byte " + std::to_string(pos_) + ")");
            return false;
        }
        return true;
    }
    DWORD U32(const std::string& what) {
        // A failed read gives 0, so callers can read several fields in a row and ask Ok() once
        // afterwards.
        if (!Take(4, what)) return 0;
        DWORD v = 0;
        for (int i = 0; i < 4; ++i) v |= DWORD(data_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return v;
    }
    WORD U16(const std::string& what) {
        if (!Take(2, what)) return 0;
        WORD v = static_cast<WORD>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    GUID Guid(const std::string& what) {
        GUID g{};
        // All 16 bytes are checked up front, so the three reads below cannot fail halfway and the
        // copy of the last eight needs no check of its own.
        if (!Take(16, what)) return g;
        g.Data1 = U32(what);
        g.Data2 = U16(what);
        g.Data3 = U16(what);
        std::memcpy(g.Data4, data_ + pos_, 8);
        pos_ += 8;
        return g;
    }
    // A count checked against its limit before anything is made for it.
    DWORD Count(DWORD limit, const std::string& what) {
        DWORD n = U32(what);
        if (Ok() && n > limit)
            Fail(what + " is " + std::to_string(n) + ", more than the " + std::to_string(limit) + " allowed");
        // Zero after a failure keeps a caller's loop or allocation from running on a bad count.
        return Ok() ? n : 0;
    }
    std::u16string Text(DWORD limit, const std::string& what) {
        DWORD n = Count(limit, "the length of " + what);
        // Checked before the string is made, so a length that the input cannot back costs no
        // memory. The cast makes the doubling happen in size_t.
        if (!Take(std::size_t(n) * 2, what)) return {};
        std::u16string text(n, u'\0');
        for (DWORD i = 0; i < n; ++i) {
            text[i] = static_cast<char16_t>(U16(what));
            // A null would cut the text short wherever it is later passed as a C string. The loop
            // runs on, but its reads now return 0 and the text is dropped with the rest of the
            // result.
            if (text[i] == u'\0') Fail(what + " holds a null character");
        }
        return text;
    }
    std::vector<BYTE> Block(const std::string& what) {
        // Two checks follow each other: the length against the fixed limit, then against the bytes
        // really left.
        DWORD n = Count(kGraphFileMaxBlock, "the length of " + what);
        if (!Take(n, what)) return {};
        std::vector<BYTE> bytes(data_ + pos_, data_ + pos_ + n);
        pos_ += n;
        return bytes;
    }

private:
    const BYTE* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    std::string reason_;
};

std::string FilterLabel(std::size_t i) { return "filter " + std::to_string(i); }
std::string ConnectionLabel(std::size_t i) { return "connection " + std::to_string(i); }

bool Fits(const std::u16string& text, DWORD limit) {
    // The limit is in UTF-16 units and is itself allowed. Texts with a null are refused here
    // because Reader::Text would refuse them when loading.
    return text.size() <= limit && text.find(u'\0') == std::u16string::npos;
}

}  // namespace

HRESULT EncodeGraphFile(const GraphFileContents& contents, std::vector<BYTE>* bytes, std::string* reason) {
    if (!bytes || !reason) return E_POINTER;
    auto refuse = [&](std::string why) {
        *reason = std::move(why);
        return E_INVALIDARG;
    };
    // All checks come before bytes is touched, so a refused graph leaves the caller's vector as it
    // was.
    if (contents.filters.size() > kGraphFileMaxFilters)
        return refuse("the graph has more than " + std::to_string(kGraphFileMaxFilters) + " filters");
    if (contents.connections.size() > kGraphFileMaxConnections)
        return refuse("the graph has more than " + std::to_string(kGraphFileMaxConnections) + " connections");
    for (std::size_t i = 0; i < contents.filters.size(); ++i) {
        const GraphFileFilter& f = contents.filters[i];
        if (!Fits(f.name, kGraphFileMaxName) || !Fits(f.fileName, kGraphFileMaxPath) ||
            f.settings.size() > kGraphFileMaxBlock)
            return refuse(FilterLabel(i) + " has a name, file name or settings too long to save");
    }
    for (std::size_t i = 0; i < contents.connections.size(); ++i) {
        const GraphFileConnection& c = contents.connections[i];
        // Indexes start at 0, so with 3 filters the highest valid one is 2.
        if (c.outputFilter >= contents.filters.size() || c.inputFilter >= contents.filters.size())
            return refuse(ConnectionLabel(i) + " names a filter that is not in the graph");
        if (!Fits(c.outputPin, kGraphFileMaxName) || !Fits(c.inputPin, kGraphFileMaxName) ||
            c.type.format.size() > kGraphFileMaxBlock)
            return refuse(ConnectionLabel(i) + " has a pin id or format block too long to save");
    }

    // A graph without filters or connections takes 16 bytes: the 4 of the magic, the version and
    // two zero counts.
    bytes->clear();
    bytes->insert(bytes->end(), kGraphFileMagic, kGraphFileMagic + 4);
    Writer w(bytes);
    w.U32(kGraphFileVersion);
    w.U32(static_cast<DWORD>(contents.filters.size()));
    // An entry has no length of its own; the reader finds the next one only by reading every
    // field. A filter with empty name, file name and settings takes 16 + 4 + 4 + 4 = 28 bytes.
    for (const GraphFileFilter& f : contents.filters) {
        w.Guid(f.clsid);
        w.Text(f.name);
        w.Text(f.fileName);
        w.Block(f.settings);
    }
    w.U32(static_cast<DWORD>(contents.connections.size()));
    for (const GraphFileConnection& c : contents.connections) {
        w.U32(c.outputFilter);
        w.Text(c.outputPin);
        w.U32(c.inputFilter);
        w.Text(c.inputPin);
        w.Guid(c.type.majortype);
        w.Guid(c.type.subtype);
        w.Guid(c.type.formattype);
        w.U32(c.type.fixedSizeSamples ? 1 : 0);
        w.U32(c.type.temporalCompression ? 1 : 0);
        w.U32(c.type.sampleSize);
        w.Block(c.type.format);
    }
    return S_OK;
}

HRESULT DecodeGraphFile(const BYTE* data, std::size_t size, GraphFileContents* contents, std::string* reason) {
    if ((!data && size) || !contents || !reason) return E_POINTER;
    *contents = {};
    // The size is tested first, so memcmp is not reached with fewer than four bytes or with the
    // null data allowed for an empty input.
    if (size < 4 || std::memcmp(data, kGraphFileMagic, 4) != 0) {
        *reason = "it does not start as a graph file";
        return VFW_E_INVALID_FILE_FORMAT;
    }
    Reader r(data + 4, size - 4);
    DWORD version = r.U32("the version");
    // Without Ok(), input cut off inside the version would be reported as version 0 instead of as
    // damaged.
    if (r.Ok() && version != kGraphFileVersion) {
        *reason = "it is of version " + std::to_string(version) + "; this program reads version " +
                  std::to_string(kGraphFileVersion);
        return VFW_E_INVALID_FILE_VERSION;
    }

    GraphFileContents out;
    DWORD filters = r.Count(kGraphFileMaxFilters, "the filter count");
    // Stops at the first failure. The entry that was being read still lands in out, which is
    // dropped in that case.
    for (DWORD i = 0; i < filters && r.Ok(); ++i) {
        const std::string label = FilterLabel(i);
        GraphFileFilter f;
        f.clsid = r.Guid(label + "'s class id");
        f.name = r.Text(kGraphFileMaxName, label + "'s name");
        f.fileName = r.Text(kGraphFileMaxPath, label + "'s file name");
        f.settings = r.Block(label + "'s settings");
        out.filters.push_back(std::move(f));
    }
    DWORD connections = r.Count(kGraphFileMaxConnections, "the connection count");
    for (DWORD i = 0; i < connections && r.Ok(); ++i) {
        const std::string label = ConnectionLabel(i);
        GraphFileConnection c;
        c.outputFilter = r.U32(label);
        c.outputPin = r.Text(kGraphFileMaxName, label + "'s output pin id");
        c.inputFilter = r.U32(label);
        c.inputPin = r.Text(kGraphFileMaxName, label + "'s input pin id");
        c.type.majortype = r.Guid(label + "'s media type");
        c.type.subtype = r.Guid(label + "'s media type");
        c.type.formattype = r.Guid(label + "'s media type");
        DWORD fixed = r.U32(label + "'s media type");
        DWORD temporal = r.U32(label + "'s media type");
        c.type.sampleSize = r.U32(label + "'s media type");
        c.type.format = r.Block(label + "'s format block");
        // After a failed read the fields hold zeros, which the checks below should not judge.
        if (!r.Ok()) break;
        // With 3 filters, connection 2 from filter 1 to filter 3 gives "connection 2 names filter
        // 3 of 3". Connect uses these indexes without checking them again, so this test must stay.
        if (c.outputFilter >= filters || c.inputFilter >= filters)
            r.Fail(label + " names filter " + std::to_string(std::max(c.outputFilter, c.inputFilter)) + " of " +
                   std::to_string(filters));
        else if (c.outputFilter == c.inputFilter)
            r.Fail(label + " connects filter " + std::to_string(c.inputFilter) + " to itself");
        // Checked on the raw numbers, because the conversion to bool below would hide a value such
        // as 2.
        if (fixed > 1 || temporal > 1) r.Fail(label + "'s media type has a flag that is neither 0 nor 1");
        c.type.fixedSizeSamples = fixed == 1;
        c.type.temporalCompression = temporal == 1;
        out.connections.push_back(std::move(c));
    }
    // Leftover bytes mean that the counts do not match the data, so the input is refused even
    // though every field could be read.
    if (r.Ok() && r.Left() != 0) r.Fail(std::to_string(r.Left()) + " bytes follow the last connection");
    // Every failed read or check after the version ends up here. The caller's contents were
    // emptied at the start and are filled only below, so a failure never shows half a graph.
    if (!r.Ok()) {
        *reason = r.Reason();
        return VFW_E_CORRUPT_GRAPH_FILE;
    }
    *contents = std::move(out);
    return S_OK;
}

}  // namespace vantaro
