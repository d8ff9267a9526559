// A picture that this process draws and the X server reads straight from its
// memory (MIT-SHM, handed over as a file where the server takes one), else sent
// with the request. It grows to the largest area asked for and is kept: making it
// is new memory that this process and the server both touch for the first time,
// which is slow for a monitor's size; drawing into it again costs no more than the
// copy. There is one for the process, used by whatever
// draws onto X windows itself (the video on the desktop, windows painting straight
// onto the screen). GUI thread only.
#pragma once

#include "platform/win/system/X11Display.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vantaro {

class SharedCanvas {
public:
    static SharedCanvas& Instance();
    ~SharedCanvas();

    // Pixels for an area of width × height (Stride() pixels a row), once the server
    // has read what was put before; null when none can be had.
    std::uint32_t* Prepare(int width, int height);
    int Stride() const;
    // The rows the prepared picture holds, at least the height asked for.
    int Rows() const;
    // Whether Prepare(width, height) needs no new memory and gives memory the server
    // reads directly.
    bool Holds(int width, int height) const;
    // Makes the canvas hold width × height a moment from now (its new pages written
    // once then), away from the switch whose pictures went out a few rows at a time
    // because it held too little.
    void GrowSoon(int width, int height);
    // While the canvas holds too little, pictures go out a few rows at a time through
    // one small kept buffer instead: how many rows of `width` pixels one put takes
    // (well inside the core protocol's request size), and that buffer, sized for
    // them (valid until the next call).
    static int StripRows(int width);
    std::uint32_t* Strip(int width);
    // Puts the part (x, y, width × height) of the prepared picture at (toX, toY) of
    // `target` through `gc` (an Xlib GC for windows of the root's depth).
    void Put(XWindowId target, void* gc, int x, int y, int toX, int toY, int width, int height);

private:
    SharedCanvas();
    class Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<std::uint32_t> strip_;
    // The size GrowSoon was asked for, and whether its growing is queued.
    int wantedWidth_ = 0, wantedHeight_ = 0;
    bool growQueued_ = false;
};

}  // namespace vantaro
