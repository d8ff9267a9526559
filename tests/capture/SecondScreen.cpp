/*
 * Starts Xvfb in a child process, reads over a pipe the display number the server picked, and
 * paints its root window in four coloured quarters. If no number arrives, the constructor kills
 * the child and leaves the display name empty, which is how Started tells failure. Kill clears the
 * process id, so a test may call it early and the destructor again.
 */
#include "SecondScreen.h"

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vantaro::test {

SecondScreen::SecondScreen(int width, int height, const Colours& colours) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    server_ = fork();
    if (server_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives a test that crashed
        dup2(fds[1], 3);  // -displayfd 3 writes the display number there
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        // Without -noreset the server would reset once its last client left, and the picture would
        // be lost when Paint closes its connection.
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's write end closed, the read sees end of file if the server exits before
    // writing a number.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        Kill();
        return;
    }
    display_ = ":" + number;
    Paint(width, height, colours);
}

SecondScreen::~SecondScreen() { Kill(); }

std::u16string SecondScreen::DevicePath() const {
    const std::string path = "x11grab:" + display_ + ".0";
    return std::u16string(path.begin(), path.end());
}

void SecondScreen::Kill() {
    if (server_ <= 0) return;
    kill(server_, SIGKILL);
    waitpid(server_, nullptr, 0);
    server_ = -1;
}

void SecondScreen::Paint(int width, int height, const Colours& colours) {
    ::Display* x = XOpenDisplay(display_.c_str());
    if (!x) return;
    const Window root = DefaultRootWindow(x);
    GC gc = XCreateGC(x, root, 0, nullptr);
    // q % 2 picks the column and q / 2 the row: q = 2 fills from (0, height / 2), the bottom left.
    for (int q = 0; q < 4; ++q) {
        XSetForeground(x, gc, colours[q]);
        XFillRectangle(x, root, gc, (q % 2) * (width / 2), (q / 2) * (height / 2), static_cast<unsigned>(width / 2),
                       static_cast<unsigned>(height / 2));
    }
    XFreeGC(x, gc);
    XSync(x, False);
    XCloseDisplay(x);
}

}  // namespace vantaro::test
