/*
 * Keeps one process-wide table, under a mutex, from the start address of a mapping to the memfd or
 * X segment behind it. Allocation maps a file and records its descriptor; the server is not
 * involved yet. The first put of a picture from the block attaches the file through Hand, after
 * which the table holds a segment id in place of the descriptor. Freeing takes the entry out,
 * detaches the segment if there is one, and unmaps. Lookups go by the start address alone, so a
 * pointer into the middle of a block is not found.
 */
#include "platform/win/pixels/ServerPixels.h"

#include "platform/win/system/X11Display.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>

namespace vantaro {

namespace {

struct Block {
    std::size_t bytes = 0;
    int fd = -1;                 // kept until the server is handed it
    xcb_shm_seg_t segment = 0;   // the server's name for it, once handed
    bool refused = false;        // the server would not take it
};

struct Blocks {
    std::mutex mutex;
    std::map<const void*, Block> byStart;
};

Blocks& Table() {
    static Blocks* blocks = new Blocks;  // freed blocks may come after static destruction
    return *blocks;
}

// Hands the block's file to the server; false when it will not take it. With the
// table locked.
bool Hand(xcb_connection_t* connection, Block& block) {
    if (block.segment) return true;
    // A refusal is remembered in the block, so later puts fail here without another round trip.
    if (block.refused || block.fd < 0 || !ServerTakesMemoryFiles()) return false;
    const int fd = dup(block.fd);  // the request closes what it sends
    if (fd < 0) return false;
    const xcb_shm_seg_t segment = xcb_generate_id(connection);
    // The checked attach waits for the server's answer, so the segment id is stored only once the
    // server has accepted it. The final 1 asks for a read-only mapping on the server's side.
    xcb_generic_error_t* error = xcb_request_check(connection, xcb_shm_attach_fd_checked(connection, segment, fd, 1));
    if (error) {
        free(error);
        block.refused = true;
        return false;
    }
    block.segment = segment;
    // The mapping here and the server's attachment keep the file alive without this descriptor;
    // the -1 keeps FreeServerPixels from closing it again.
    close(block.fd);
    block.fd = -1;
    return true;
}

}  // namespace

bool ServerTakesMemoryFiles() {
    static const bool takes = [] {
        xcb_connection_t* connection = X11Connection();
        if (!connection) return false;
        xcb_shm_query_version_reply_t* version =
            xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr);
        // 1.2 and 2.0 pass, 1.1 does not; a missing reply counts as no.
        const bool ok = version && (version->major_version > 1 ||
                                    (version->major_version == 1 && version->minor_version >= 2));
        free(version);
        return ok;
    }();
    return takes;
}

void* MapMemoryFile(std::size_t bytes, int* fd) {
    *fd = bytes > 0 ? memfd_create("vantaro-picture", MFD_CLOEXEC) : -1;
    if (*fd < 0) return nullptr;
    void* memory = MAP_FAILED;
    // A new memfd is empty. It needs its length first, since touching a mapped page past the end
    // of the file raises SIGBUS.
    if (ftruncate(*fd, static_cast<off_t>(bytes)) == 0)
        memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, *fd, 0);
    if (memory != MAP_FAILED) return memory;
    close(*fd);
    *fd = -1;
    return nullptr;
}

void* AllocateServerPixels(std::size_t bytes) {
    int fd = -1;
    void* memory = MapMemoryFile(bytes, &fd);
    if (!memory) return nullptr;
    PopulatePages(memory, bytes);
    Blocks& table = Table();
    std::lock_guard lock(table.mutex);
    table.byStart[memory] = Block{bytes, fd, 0, false};
    return memory;
}

bool FreeServerPixels(void* memory) {
    Block block;
    {
        Blocks& table = Table();
        std::lock_guard lock(table.mutex);
        auto it = table.byStart.find(memory);
        if (it == table.byStart.end()) return false;
        block = it->second;
        // The entry goes before the memory is unmapped: once munmap has run, another thread's
        // allocation may get the same address and record it in the table.
        table.byStart.erase(it);
    }
    // The server keeps its own mapping until it lets go of the segment.
    if (block.segment)
        if (xcb_connection_t* connection = X11Connection()) {
            xcb_shm_detach(connection, block.segment);
            xcb_flush(connection);
        }
    if (block.fd >= 0) close(block.fd);
    munmap(memory, block.bytes);
    return true;
}

bool IsServerPixels(const std::uint32_t* image) {
    Blocks& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.byStart.find(image);
    return it != table.byStart.end() && !it->second.refused;
}

bool PutServerPixels(const std::uint32_t* image, int imageWidth, int imageHeight, int x, int y, int width, int height,
                     unsigned long target, std::uint32_t gc, int toX, int toY) {
    xcb_connection_t* connection = X11Connection();
    if (!connection || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > imageWidth ||
        y + height > imageHeight)
        return false;
    xcb_shm_seg_t segment = 0;
    {
        Blocks& table = Table();
        std::lock_guard lock(table.mutex);
        auto it = table.byStart.find(image);
        // The product is taken in size_t so that large sizes do not overflow int. A 1920×1080
        // image needs 8,294,400 bytes; a block with fewer is turned away before it is handed over.
        if (it == table.byStart.end() ||
            static_cast<std::size_t>(imageWidth) * static_cast<std::size_t>(imageHeight) * 4 > it->second.bytes ||
            !Hand(connection, it->second))
            return false;
        segment = it->second.segment;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const std::uint8_t depth = xcb_setup_roots_iterator(setup).data->root_depth;
    xcb_shm_put_image(connection, static_cast<xcb_drawable_t>(target), gc, static_cast<std::uint16_t>(imageWidth),
                      static_cast<std::uint16_t>(imageHeight), static_cast<std::uint16_t>(x),
                      static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), static_cast<std::int16_t>(toX),
                      static_cast<std::int16_t>(toY), depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0);
    // The server reads the image while it carries out the put: the reply to a request
    // sent after it says it has.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return true;
}

}  // namespace vantaro
