/*
 * Plays the dragging side of an XDND drag and drop over an X connection of its own. The
 * constructor starts a thread that opens the display, checks the target's XdndAware version, sends
 * enter and position, and then answers events until the target finishes, refuses or five seconds
 * pass. The drop goes out after an accepting status, and the data itself travels through the
 * XdndSelection selection, which the target asks for. The thread writes its findings to FResult
 * without a lock, so the result may be read once the thread has been joined, as Join does.
 */
#include "tests/support/XdndDrop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <utility>

namespace vantaro::test {

namespace {

using Clock = std::chrono::steady_clock;
constexpr long Version = 5;

struct Atoms {
    explicit Atoms(Display* d)
        : aware(XInternAtom(d, "XdndAware", False)),
          enter(XInternAtom(d, "XdndEnter", False)),
          position(XInternAtom(d, "XdndPosition", False)),
          status(XInternAtom(d, "XdndStatus", False)),
          drop(XInternAtom(d, "XdndDrop", False)),
          leave(XInternAtom(d, "XdndLeave", False)),
          finished(XInternAtom(d, "XdndFinished", False)),
          selection(XInternAtom(d, "XdndSelection", False)),
          copy(XInternAtom(d, "XdndActionCopy", False)),
          uriList(XInternAtom(d, "text/uri-list", False)) {}
    Atom aware, enter, position, status, drop, leave, finished, selection, copy, uriList;
};

// Format 32 client messages carry five longs, and XDND puts the sending window in the first one in
// both directions. Callers therefore pass the source window as l0.
void Send(Display* d, Window target, Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = d;
    e.xclient.window = target;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = l0;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(d, target, False, NoEventMask, &e);
    XFlush(d);
}

// The next event for us within the time left; false when the time ran out.
bool NextEvent(Display* d, XEvent& e, Clock::time_point until) {
    // XNextEvent blocks without a time limit, so the queue is polled every 5 ms and read when
    // something is waiting.
    while (Clock::now() < until) {
        if (XPending(d) > 0) {
            XNextEvent(d, &e);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace

// The thread starts in the initializer list and uses the other members at once. FThread is
// declared last in the class so that they are built before it runs; keep it last.
XdndDrop::XdndDrop(unsigned long window, int x, int y, std::string uris)
    : FWindow(window), FX(x), FY(y), FUris(std::move(uris)), FThread([this] { Run(); }) {}

XdndDrop::~XdndDrop() {
    if (FThread.joinable()) FThread.join();
}

XdndResult XdndDrop::Join() {
    if (FThread.joinable()) FThread.join();
    return FResult;
}

void XdndDrop::Run() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        FResult.problem = "no X display";
        return;
    }
    const Atoms a(d);
    const Window target = FWindow;
    // The window is not mapped. It exists to own the selection and to be the address to which the
    // target sends its status, finished and selection requests.
    const Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    // Ownership is taken before enter is sent, because the target may ask for the data as soon as
    // it knows of the drag.
    XSetSelectionOwner(d, a.selection, source, CurrentTime);
    const auto until = Clock::now() + std::chrono::seconds(5);

    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long targetVersion = 0;
    if (XGetWindowProperty(d, target, a.aware, 0, 1, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data && count == 1)
        targetVersion = static_cast<long>(*reinterpret_cast<Atom*>(data));
    if (data) XFree(data);
    if (targetVersion < 2) {
        FResult.problem = "the window is not XdndAware";
    } else {
        const long version = targetVersion < Version ? targetVersion : Version;
        // The version goes in the top byte of l[1]: 5 << 24 is 0x05000000. Bit 0 stays clear,
        // which says that the types offered fit in the message itself.
        Send(d, target, a.enter, static_cast<long>(source), version << 24, static_cast<long>(a.uriList), 0, 0);
        // The point is packed as x in the high 16 bits and y in the low ones: (540, 530) becomes
        // 0x021C0212.
        Send(d, target, a.position, static_cast<long>(source), 0, (static_cast<long>(FX) << 16) | FY, CurrentTime,
             static_cast<long>(a.copy));
        bool dropped = false;
        XEvent e{};
        while (!FResult.finished && NextEvent(d, e, until)) {
            // A target may send more than one status. Once the drop is out, later ones are
            // ignored, so a second drop is not sent.
            if (e.type == ClientMessage && e.xclient.message_type == a.status && !dropped) {
                FResult.accepted = (e.xclient.data.l[1] & 1) != 0;
                if (!FResult.accepted) break;
                Send(d, target, a.drop, static_cast<long>(source), 0, CurrentTime, 0, 0);
                dropped = true;
            } else if (e.type == SelectionRequest && e.xselectionrequest.selection == a.selection) {
                const XSelectionRequestEvent& r = e.xselectionrequest;
                XEvent reply{};
                reply.xselection.type = SelectionNotify;
                reply.xselection.display = d;
                reply.xselection.requestor = r.requestor;
                reply.xselection.selection = r.selection;
                reply.xselection.target = r.target;
                reply.xselection.time = r.time;
                // A property of None tells the requestor that the conversion was refused. It stays
                // so for a target type other than text/uri-list.
                reply.xselection.property = None;
                if (r.target == a.uriList) {
                    // The data is written before the SelectionNotify goes out, since the requestor
                    // reads the property on that event.
                    XChangeProperty(d, r.requestor, r.property, a.uriList, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(FUris.data()),
                                    static_cast<int>(FUris.size()));
                    reply.xselection.property = r.property;
                    FResult.dataSent = true;
                }
                XSendEvent(d, r.requestor, False, NoEventMask, &reply);
                XFlush(d);
            } else if (e.type == ClientMessage && e.xclient.message_type == a.finished) {
                FResult.finished = true;
            }
        }
        // This covers a refusal and also a wait that ended without a status, as accepted is false
        // in both.
        if (!FResult.accepted)
            Send(d, target, a.leave, static_cast<long>(source), 0, 0, 0, 0);
        if (FResult.problem.empty() && !FResult.finished)
            FResult.problem = FResult.accepted ? "the target never finished the drop" : "the target refused the drag";
    }
    XDestroyWindow(d, source);
    XCloseDisplay(d);
}

}  // namespace vantaro::test
