// Where the file source reads a file's bytes from when not from a path: memory
// (fuzzing), a reader that stalls or fails on purpose (tests of faults while
// playing), or any other store. Called from the source's reading thread only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantaro {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Copies up to size bytes into buffer: the count read, 0 at the end, -1 on a
    // read error.
    virtual std::ptrdiff_t Read(std::uint8_t* buffer, std::size_t size) = 0;
    // Moves to offset from the start; false when that is not possible.
    virtual bool Seek(std::int64_t offset) = 0;
    // Total size in bytes; -1 when unknown.
    virtual std::int64_t Size() = 0;
};

}  // namespace vantaro
