// Memory for large pictures that the X server reads straight from, so that a picture
// drawn into it once goes on screen without another copy in this process.
//
// A block is a file in memory (memfd) mapped here; the first time a picture in it is
// put on a window, the file is handed to the server (MIT-SHM 1.2), which maps it too,
// and the picture's part is put with one request. Where the server takes no file (an
// older or remote server) nothing is handed over and PutServerPixels says so: the
// caller copies as before. A block given back is let go by the server as well.
//
// ServerPixelAllocator is a FreshPageAllocator (FreshPages.h) whose large blocks come
// from here where they can. Allocation and freeing: any thread. Putting: the GUI
// thread, on the toolkit's X connection.
#pragma once

#include "platform/win/pixels/FreshPages.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace vantaro {

// `bytes` of zeroed, writable memory the server can be handed, or nullptr.
void* AllocateServerPixels(std::size_t bytes);
// Gives back memory of AllocateServerPixels; false (and nothing done) for other memory.
bool FreeServerPixels(void* memory);

// Puts the part (x, y, width × height) of an RGB32 image of imageWidth × imageHeight
// pixels (rows packed) that starts at `image`, the start of a block of
// AllocateServerPixels, at (toX, toY) of the X window `target` through the XCB
// graphics context `gc` (of the root's depth), and returns once the server has read
// it: the image may then change. False when the image is no such block or the server
// cannot be handed it (nothing is put then).
bool PutServerPixels(const std::uint32_t* image, int imageWidth, int imageHeight, int x, int y, int width, int height,
                     unsigned long target, std::uint32_t gc, int toX, int toY);

// Whether `image` starts a block that PutServerPixels can put.
bool IsServerPixels(const std::uint32_t* image);

// For memory the server reads that is kept otherwise (SharedCanvas): `bytes` of a
// file in memory (memfd) mapped here, its descriptor in `fd`; null when none can be
// had. And whether the server on the toolkit's connection takes such files
// (MIT-SHM 1.2), asked once.
void* MapMemoryFile(std::size_t bytes, int* fd);
bool ServerTakesMemoryFiles();

template <typename T>
struct ServerPixelAllocator : FreshPageAllocator<T> {
    ServerPixelAllocator() = default;
    template <typename U>
    ServerPixelAllocator(const ServerPixelAllocator<U>&) {}
    template <typename U>
    struct rebind {
        using other = ServerPixelAllocator<U>;
    };

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= FreshPageAllocator<T>::kFreshFrom)
            if (void* memory = AllocateServerPixels(bytes)) return static_cast<T*>(memory);
        return FreshPageAllocator<T>::allocate(n);
    }
    void deallocate(T* p, std::size_t n) {
        if (!FreeServerPixels(p)) FreshPageAllocator<T>::deallocate(p, n);
    }
    template <typename U>
    bool operator==(const ServerPixelAllocator<U>&) const {
        return true;
    }
};

}  // namespace vantaro
