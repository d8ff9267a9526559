#include "platform/win/pixels/SharedCanvas.h"

#include "platform/win/pixels/FreshPages.h"
#include "platform/win/pixels/ServerPixels.h"

#include <QCoreApplication>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace vantaro {

class SharedCanvas::Impl {
public:
    ~Impl() { Release(); }

    // Pixels for an area of width × height; null when none can be had.
    std::uint32_t* Prepare(Display* display, int width, int height) {
        display_ = display;
        WaitUntilRead();
        if (width > capacityWidth_ || height > capacityHeight_) {
            Release();
            capacityWidth_ = std::max(width, capacityWidth_);
            capacityHeight_ = std::max(height, capacityHeight_);
            if (!MakeShared()) plain_.assign(static_cast<std::size_t>(capacityWidth_) * capacityHeight_, 0);
        }
        stride_ = image_ ? image_->bytes_per_line / 4 : width;
        if (!image_) plain_.resize(static_cast<std::size_t>(width) * height);
        return image_ ? reinterpret_cast<std::uint32_t*>(image_->data) : plain_.data();
    }
    int Stride() const { return stride_; }  // pixels per row
    int Rows() const { return image_ ? capacityHeight_ : static_cast<int>(plain_.size() / std::max(stride_, 1)); }
    bool Holds(int width, int height) const {
        return width <= capacityWidth_ && height <= capacityHeight_ && image_;
    }

    // Puts the part (x, y, width × height) of the prepared picture at (toX, toY) of
    // `target`; the server has it once the next Prepare returns.
    void Put(Drawable target, GC gc, int x, int y, int toX, int toY, int width, int height) {
        if (image_) {
            XShmPutImage(display_, target, gc, image_, x, y, toX, toY, static_cast<unsigned>(width),
                         static_cast<unsigned>(height), False);
            AskWhenRead();
            return;
        }
        const int screen = DefaultScreen(display_);
        XImage* image = XCreateImage(display_, DefaultVisual(display_, screen),
                                     static_cast<unsigned>(DefaultDepth(display_, screen)), ZPixmap, 0,
                                     reinterpret_cast<char*>(plain_.data()), static_cast<unsigned>(stride_),
                                     static_cast<unsigned>(plain_.size() / static_cast<std::size_t>(stride_)), 32,
                                     stride_ * 4);
        if (!image) return;
        XPutImage(display_, target, gc, image, x, y, toX, toY, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
        image->data = nullptr;
        XDestroyImage(image);
        XFlush(display_);
    }

private:
    // The server reads the picture while it carries out the put, so the reply to any
    // request sent after it says it has been read. The reply is asked for with the put
    // and taken before the next picture is drawn: by then (a frame later) it has
    // arrived, and the drawing thread never waits on a round trip.
    void AskWhenRead() {
        xcb_connection_t* connection = X11Connection();
        if (!connection) {
            XSync(display_, False);
            return;
        }
        // Several puts of one picture: the reply to the last one answers for all.
        if (readPending_) xcb_discard_reply(connection, readCookie_.sequence);
        readCookie_ = xcb_get_input_focus(connection);
        xcb_flush(connection);
        readPending_ = true;
    }
    void WaitUntilRead() {
        if (!readPending_) return;
        readPending_ = false;
        if (xcb_connection_t* connection = X11Connection())
            free(xcb_get_input_focus_reply(connection, readCookie_, nullptr));
    }
    // The server maps shared memory it is handed as a file (MIT-SHM 1.2) a block of
    // pages per fault where it reads; a System V segment costs it a fault for every
    // page (about 20 ms for the first 1280×1024 picture on a virtual machine).
    bool MakeShared() {
        if (!XShmQueryExtension(display_)) return false;
        const int screen = DefaultScreen(display_);
        image_ = XShmCreateImage(display_, DefaultVisual(display_, screen),
                                 static_cast<unsigned>(DefaultDepth(display_, screen)), ZPixmap, nullptr, &shm_,
                                 static_cast<unsigned>(capacityWidth_), static_cast<unsigned>(capacityHeight_));
        if (!image_) return false;
        bytes_ = static_cast<std::size_t>(image_->bytes_per_line) * image_->height;
        if (AttachFile() || AttachSegment()) {
            image_->data = shm_.shmaddr;
            // All pages at once rather than a fault per page while the first area is composed.
            PopulatePages(shm_.shmaddr, bytes_);
            attached_ = true;
            return true;
        }
        return Drop();
    }
    bool AttachFile() {
        xcb_connection_t* connection = X11Connection();
        if (!connection || !ServerTakesMemoryFiles()) return false;
        int fd = -1;
        void* memory = MapMemoryFile(bytes_, &fd);
        if (!memory) return false;
        const xcb_shm_seg_t segment = xcb_generate_id(connection);
        // The request takes the descriptor and closes it once sent.
        xcb_generic_error_t* error =
            xcb_request_check(connection, xcb_shm_attach_fd_checked(connection, segment, fd, 1));
        if (error) {
            free(error);
            munmap(memory, bytes_);
            return false;
        }
        shm_.shmseg = segment;
        shm_.shmid = -1;
        shm_.shmaddr = static_cast<char*>(memory);
        shm_.readOnly = True;
        mapped_ = true;
        return true;
    }
    bool AttachSegment() {
        shm_.shmid = shmget(IPC_PRIVATE, bytes_, IPC_CREAT | 0600);
        if (shm_.shmid < 0) return false;
        shm_.shmaddr = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shmctl(shm_.shmid, IPC_RMID, nullptr);  // gone once both sides have let go
        if (shm_.shmaddr == reinterpret_cast<char*>(-1)) {
            shm_.shmaddr = nullptr;
            return false;
        }
        shm_.readOnly = True;
        if (!XShmAttach(display_, &shm_)) {
            shmdt(shm_.shmaddr);
            shm_.shmaddr = nullptr;
            return false;
        }
        XSync(display_, False);
        return true;
    }
    bool Drop() {
        if (shm_.shmaddr) {
            if (mapped_)
                munmap(shm_.shmaddr, bytes_);
            else
                shmdt(shm_.shmaddr);
        }
        if (image_) {
            image_->data = nullptr;
            XDestroyImage(image_);
        }
        image_ = nullptr;
        shm_ = XShmSegmentInfo{};
        mapped_ = false;
        return false;
    }
    void Release() {
        WaitUntilRead();
        if (attached_) XShmDetach(display_, &shm_);
        attached_ = false;
        Drop();
    }

    Display* display_ = nullptr;
    XShmSegmentInfo shm_{};
    XImage* image_ = nullptr;
    bool attached_ = false;
    bool mapped_ = false;  // shmaddr is a mapping of a file the server was handed
    std::size_t bytes_ = 0;
    bool readPending_ = false;  // a shared picture the server may not have read yet
    xcb_get_input_focus_cookie_t readCookie_{};
    std::vector<std::uint32_t> plain_;
    int capacityWidth_ = 0, capacityHeight_ = 0, stride_ = 0;
};

SharedCanvas& SharedCanvas::Instance() {
    // Lives as long as the process, like the drawing that uses it.
    static SharedCanvas* canvas = new SharedCanvas;
    return *canvas;
}

SharedCanvas::SharedCanvas() : impl_(std::make_unique<Impl>()) {}
SharedCanvas::~SharedCanvas() = default;

std::uint32_t* SharedCanvas::Prepare(int width, int height) {
    Display* display = X11Display();
    return display ? impl_->Prepare(display, width, height) : nullptr;
}

int SharedCanvas::Stride() const { return impl_->Stride(); }

int SharedCanvas::Rows() const { return impl_->Rows(); }

bool SharedCanvas::Holds(int width, int height) const { return impl_->Holds(width, height); }

int SharedCanvas::StripRows(int width) {
    constexpr int kStripBytes = 64 * 1024;
    return std::max(1, kStripBytes / (std::max(width, 1) * 4));
}

std::uint32_t* SharedCanvas::Strip(int width) {
    strip_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(StripRows(width)));
    return strip_.data();
}

void SharedCanvas::GrowSoon(int width, int height) {
    // Long enough after a mode switch that the growing costs it nothing.
    constexpr int kGrowAfterMs = 250;
    wantedWidth_ = std::max(wantedWidth_, width);
    wantedHeight_ = std::max(wantedHeight_, height);
    if (growQueued_ || !QCoreApplication::instance()) return;
    growQueued_ = true;
    QTimer::singleShot(kGrowAfterMs, QCoreApplication::instance(), [this] {
        growQueued_ = false;
        const int w = std::exchange(wantedWidth_, 0), h = std::exchange(wantedHeight_, 0);
        // New memory: its pages are written once here rather than while the next
        // picture is composed into it.
        if (std::uint32_t* pixels = Prepare(w, h))
            std::memset(pixels, 0, static_cast<std::size_t>(Stride()) * 4 * static_cast<std::size_t>(h));
    });
}

void SharedCanvas::Put(XWindowId target, void* gc, int x, int y, int toX, int toY, int width, int height) {
    impl_->Put(target, static_cast<GC>(gc), x, y, toX, toY, width, height);
}

}  // namespace vantaro
