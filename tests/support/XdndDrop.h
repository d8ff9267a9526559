// A drag and drop as another program makes it: a small X client of its own that drags
// URIs (text/uri-list) with the XDND protocol onto a top-level window at a point of the
// screen and drops them, answering the target's request for the data. It runs on a
// thread of its own while the caller's message loop turns, and reports how the target
// answered. Test support; the suite links X11.
#pragma once

#include <string>
#include <thread>

namespace vantaro::test {

struct XdndResult {
    bool accepted = false;  // the target's XdndStatus accepted the drag at the point
    bool dataSent = false;  // the target asked for the URIs and got them
    bool finished = false;  // the target sent XdndFinished
    std::string problem;    // what went wrong, empty when nothing did
};

class XdndDrop {
public:
    // Starts dragging `uris` (one per line, CRLF-separated as the protocol wants) onto
    // `window` at the screen point (x, y).
    XdndDrop(unsigned long window, int x, int y, std::string uris);
    ~XdndDrop();
    XdndDrop(const XdndDrop&) = delete;
    XdndDrop& operator=(const XdndDrop&) = delete;

    // Waits for the client to end (it gives up by itself after a few seconds).
    XdndResult Join();

private:
    void Run();

    unsigned long FWindow;
    int FX, FY;
    std::string FUris;
    XdndResult FResult;
    std::thread FThread;
};

}  // namespace vantaro::test
